#include "catalogue/vues.h"

#include "base/cp437.h"
#include "base/formats.h"
#include "catalogue/acces_toc.h"
#include "catalogue/noyau.h"
#include "platform/runtime.h"

namespace cat {

namespace {

const char* const kFormatTetes = "\\   \\ \\   \\ \\   \\ \\   \\ \\   \\ \\         \\";

void AfficherEntree(const EnregTOC& e, int largeurNom) {
    const std::string format = "##### ##### ##### ##### ##### " + plat::ChampTexte(largeurNom);
    plat::AfficherLigne(
        plat::Formater(format, {long{e.TypF}, long{e.Index}, long{e.LgNom}, long{e.PtrPrec}, long{e.PtrSuiv},
                                std::string(e.NomFichier.begin(), e.NomFichier.end())}));
}

void PasDeFichier() { plat::AfficherLigne(plat::Cp437("Pas de fichier dans ce répertoire")); }

// Prints the entry under the cursor, then moves the cursor past it (from the last to the first).
Resultat LectureDirecte(FichierEnreg& fe, int largeurNom) {
    EnteteTOC h;
    if (Resultat r = LireEntete(fe, h); !r.Bon()) return r;
    if (h.PtrCour == 1) {
        PasDeFichier();
        return {};
    }
    EnTetesColonnes();
    EnregTOC e;
    if (Resultat r = LireEntree(fe, h.PtrCour, e); !r.Bon()) return r;
    AfficherEntree(e, largeurNom);
    h.PtrCour = h.PtrFin == h.PtrCour ? h.PtrDeb : e.PtrSuiv;
    return EcrireCurseur(fe, h);
}

// Moves the cursor back over the previous entry (from the first to the last), then prints it.
// The cursor is written before that entry is read, but only onto a record that the file holds.
Resultat LectureInverse(FichierEnreg& fe, int largeurNom) {
    EnteteTOC h;
    if (Resultat r = LireEntete(fe, h); !r.Bon()) return r;
    if (h.PtrCour == 1) {
        PasDeFichier();
        return {};
    }
    EnTetesColonnes();
    EnregTOC e;
    if (Resultat r = LireEntree(fe, h.PtrCour, e); !r.Bon()) return r;
    const int precedente = h.PtrDeb == h.PtrCour ? h.PtrFin : e.PtrPrec;
    if (Resultat r = EstEntree(fe, precedente); !r.Bon()) return r;
    h.PtrCour = static_cast<int16_t>(precedente);
    if (Resultat r = EcrireCurseur(fe, h); !r.Bon()) return r;
    if (Resultat r = LireEntree(fe, h.PtrCour, e); !r.Bon()) return r;
    AfficherEntree(e, largeurNom);
    return {};
}

void AttendreEspace() {
    for (;;) {
        const std::string touche = plat::LireToucheSansAttendre();
        if (touche == " ") return;
        if (touche.empty()) plat::Veiller(0.1, false);
    }
}

void AfficherChamp(const char* libelle, long valeur) { plat::AfficherLigne(libelle + plat::FormeNombre(valeur)); }

// The listing's own function key is off while it runs, so that it never starts inside itself.
struct CoupureF8 {
    bool active;
    explicit CoupureF8(bool a) : active(a) {
        if (active) plat::ActiverTrappe(plat::P().touches, 8, false);
    }
    ~CoupureF8() {
        if (active) plat::ActiverTrappe(plat::P().touches, 8, true);
    }
};

}  // namespace

void EnTetesColonnes() {
    plat::AfficherLigne(plat::Formater(
        kFormatTetes, {std::string("TypF."), std::string("Index"), std::string("LgNom"), std::string("PtrPrec"),
                       std::string("PtrSuiv"), std::string("Nom De Fichier DAI")}));
    plat::AfficherLigne(plat::Formater(
        kFormatTetes, {std::string("====="), std::string("====="), std::string("====="), std::string("======="),
                       std::string("======="), std::string("==================")}));
}

void LectureTOC(int16_t Sens, const LargeursVues& largeurs) {
    FichierEnreg fe;
    if (!Signaler(OuvrirPourCurseur(fe))) return;
    Signaler(Sens == 0 ? LectureDirecte(fe, largeurs.directe) : LectureInverse(fe, largeurs.inverse));
}

// What it shows is read under the lock first, and the lock let go before the first line: the
// other program may load and import while the listing waits at a pause.
void ListerTOC(const LargeursVues& largeurs) {
    const CoupureF8 coupure(largeurs.coupeF8);
    ListeTOC liste;
    const Resultat lu = LireListe(liste);
    if (!lu.Bon() && lu.raison != Raison::Endommage) {
        Signaler(lu);
        return;
    }
    const EnteteTOC& h = liste.entete;
    AfficherChamp("Index Libre :", IndexLibreDe(h));
    AfficherChamp("PtrDeb      :", h.PtrDeb);
    AfficherChamp("PtrFin      :", h.PtrFin);
    AfficherChamp("PtrCour     : ", h.PtrCour);
    AfficherChamp("NbFic       :", h.NbFic);
    EnTetesColonnes();
    int lignes = 0;
    for (const EntreeListe& e : liste.entrees) {
        if (lignes == kEntreesParPage) {
            plat::AfficherLigne("Appuyer sur la touche ESPACE pour continuer");
            AttendreEspace();
            EnTetesColonnes();
            lignes = 0;
        }
        AfficherEntree(e.enreg, largeurs.liste);
        ++lignes;
    }
    Signaler(lu);
}

}  // namespace cat

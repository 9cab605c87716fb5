#include "catalogue/vues.h"

#include "catalogue/acces_toc.h"
#include "platform/cp437.h"
#include "platform/formats.h"
#include "platform/runtime.h"

namespace cat {

namespace {

const char* const kFormatTetes = "\\   \\ \\   \\ \\   \\ \\   \\ \\   \\ \\         \\";

void AfficherEntree(const EnregTOC& e, int largeurNom) {
    const std::string format = "##### ##### ##### ##### ##### " + plat::ChampTexte(largeurNom);
    plat::AfficherLigne(plat::Formater(format, {long{e.TypF}, long{e.Index}, long{e.LgNom}, long{e.PtrPrec},
                                                long{e.PtrSuiv}, std::string(e.NomFichier.begin(), e.NomFichier.end())}));
}

void PasDeFichier() { plat::AfficherLigne(plat::Cp437("Pas de fichier dans ce répertoire")); }

// Prints the entry under the cursor, then moves the cursor past it (from the last to the first).
void LectureDirecte(FichierEnreg& fe, int largeurNom) {
    EnteteTOC h = LireEntete(fe);
    if (h.PtrCour == 1) return PasDeFichier();
    EnTetesColonnes();
    EnregTOC e;
    if (!LireEntree(fe, h.PtrCour, e)) return;
    AfficherEntree(e, largeurNom);
    h.PtrCour = h.PtrFin == h.PtrCour ? h.PtrDeb : e.PtrSuiv;
    EcrireEntete(fe, h);
}

// Moves the cursor back over the previous entry (from the first to the last), then prints it.
// The cursor is written before that entry is read, but only onto a record that the file holds.
void LectureInverse(FichierEnreg& fe, int largeurNom) {
    EnteteTOC h = LireEntete(fe);
    if (h.PtrCour == 1) return PasDeFichier();
    EnTetesColonnes();
    EnregTOC e;
    if (!LireEntree(fe, h.PtrCour, e)) return;
    const int precedente = h.PtrDeb == h.PtrCour ? h.PtrFin : e.PtrPrec;
    if (!EstEntree(fe, precedente)) return;
    h.PtrCour = static_cast<int16_t>(precedente);
    EcrireEntete(fe, h);
    if (!LireEntree(fe, h.PtrCour, e)) return;
    AfficherEntree(e, largeurNom);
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
    plat::AfficherLigne(plat::Formater(kFormatTetes, {std::string("TypF."), std::string("Index"), std::string("LgNom"),
                                                      std::string("PtrPrec"), std::string("PtrSuiv"),
                                                      std::string("Nom De Fichier DAI")}));
    plat::AfficherLigne(plat::Formater(kFormatTetes, {std::string("====="), std::string("====="), std::string("====="),
                                                      std::string("======="), std::string("======="),
                                                      std::string("==================")}));
}

void LectureTOC(int16_t Sens, const LargeursVues& largeurs) {
    FichierEnreg fe;
    if (!OuvrirTOC(fe, Mode::MiseAJour)) return;
    if (Sens == 0) {
        LectureDirecte(fe, largeurs.directe);
    } else {
        LectureInverse(fe, largeurs.inverse);
    }
}

void ListerTOC(const LargeursVues& largeurs) {
    const CoupureF8 coupure(largeurs.coupeF8);
    FichierEnreg fe;
    if (!OuvrirTOC(fe, Mode::Lecture)) return;
    const EnteteTOC h = LireEntete(fe);
    AfficherChamp("Index Libre :", IndexLibreDe(h));
    AfficherChamp("PtrDeb      :", h.PtrDeb);
    AfficherChamp("PtrFin      :", h.PtrFin);
    AfficherChamp("PtrCour     : ", h.PtrCour);
    AfficherChamp("NbFic       :", h.NbFic);
    EnTetesColonnes();
    int lignes = 0;
    int p = h.PtrDeb;
    for (int c = h.NbFic; c > 0; --c) {
        EnregTOC e;
        if (!LireEntree(fe, p, e)) return;
        if (lignes == kEntreesParPage) {
            plat::AfficherLigne("Appuyer sur la touche ESPACE pour continuer");
            AttendreEspace();
            EnTetesColonnes();
            lignes = 0;
        }
        AfficherEntree(e, largeurs.liste);
        ++lignes;
        p = e.PtrSuiv;
    }
}

}  // namespace cat

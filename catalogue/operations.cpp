// The record operations on TOC. Each one opens the file, works by record reads and writes and
// closes it; the records an operation will rewrite are read (and so checked) before its first
// write, so a damaged catalogue is left as it was, and the writes go through Ecrire, which puts
// back what it had written when one fails.
#include <cstring>
#include <functional>
#include <set>

#include "base/cp437.h"
#include "catalogue/acces_toc.h"
#include "catalogue/noyau.h"

namespace cat {

namespace {

Resultat Refus(Raison raison, const std::string& texte) { return {raison, 0, plat::Cp437(texte)}; }

}  // namespace

Resultat CreerVierge() {
    FichierEnreg fe;
    if (Resultat r = OuvrirTOC(fe, Mode::Ecriture, true); !r.Bon()) return r;
    return Ecrire(fe, {{1, Encoder(EnteteTOC{})}});
}

Resultat AjouterDans(FichierEnreg& fe, EnregTOC& entree, const std::vector<EntreeListe>& changees) {
    // A missing or empty TOC is taken as blank; writing the header below gives it one.
    EnteteTOC h;
    if (Resultat r = LireEntete(fe, h); !r.Bon()) return r;
    const int n = IndexLibreDe(h);
    const int f = h.PtrFin;
    if (n == kDernierEnreg + 1) {
        return Refus(Raison::Plein,
                     "Le catalogue TOC est plein (" + std::to_string(kDernierEnreg - 1) + " entrées) : ajout refusé");
    }
    // Entries all lie below IndexLibre: one that does not would have an entry overwritten.
    if (n < 2 || n > kDernierEnreg || f >= n) {
        return Refus(Raison::Endommage,
                     "Catalogue TOC endommagé : index libre " + std::to_string(n) + ", ajout refusé");
    }
    EnregTOC dernier;
    if (f != 1) {
        if (Resultat r = LireEntree(fe, f, dernier); !r.Bon()) return r;
    }

    EnregTOC nouvelle = entree;
    nouvelle.PtrPrec = static_cast<int16_t>(f == 1 ? n : f);
    nouvelle.PtrSuiv = static_cast<int16_t>(n);
    h.PtrFin = static_cast<int16_t>(n);
    h.IndexLibre = static_cast<int16_t>(n + 1);  // 32768, for a full catalogue, keeps its bit pattern
    h.NbFic = static_cast<int16_t>(h.NbFic + 1);
    h.PtrCour = static_cast<int16_t>(n);
    // In an empty list n is 2 (a blank header's IndexLibre).
    if (f == 1) h.PtrDeb = static_cast<int16_t>(n);
    // Until the header is written the new record lies past IndexLibre, where a stale record may
    // always lie; a missing or empty TOC gets its header last too.
    std::vector<Ecriture> ecritures{{n, Encoder(nouvelle)}};
    for (const EntreeListe& c : changees) {
        if (c.numero == f)
            dernier = c.enreg;
        else
            ecritures.push_back({c.numero, Encoder(c.enreg)});
    }
    if (f != 1) {
        dernier.PtrSuiv = static_cast<int16_t>(n);
        ecritures.push_back({f, Encoder(dernier)});
    }
    ecritures.push_back({1, Encoder(h)});
    Resultat r = Ecrire(fe, ecritures);
    if (r.Bon() || r.ecrit) {
        entree.PtrPrec = nouvelle.PtrPrec;
        entree.PtrSuiv = nouvelle.PtrSuiv;
    }
    return r;
}

Resultat Ajouter(EnregTOC& entree) {
    FichierEnreg fe;
    if (Resultat r = OuvrirTOC(fe, Mode::MiseAJour, true); !r.Bon()) return r;
    return AjouterDans(fe, entree);
}

namespace {

Ecriture AvecLien(EnregTOC e, int n, int16_t EnregTOC::*lien, int valeur) {
    e.*lien = static_cast<int16_t>(valeur);
    return {n, Encoder(e)};
}

}  // namespace

Resultat Supprimer(int16_t numero) {
    const int r = numero;
    {
        FichierEnreg fe;
        if (Resultat res = OuvrirTOC(fe, Mode::MiseAJour); !res.Bon()) return res;
        EnregTOC e;
        if (Resultat res = LireEntree(fe, r, e); !res.Bon()) return res;
        EnteteTOC h;
        if (Resultat res = LireEntete(fe, h); !res.Bon()) return res;
        const int p = e.PtrPrec;
        const int s = e.PtrSuiv;
        // Bit 0: r is the first entry; bit 1: r is the last. The header's ends count too: an
        // append cut off before its header leaves the last entry pointing past the list.
        const int k = (p == r || r == h.PtrDeb ? 1 : 0) + (s == r || r == h.PtrFin ? 2 : 0);
        EnregTOC prec, suiv;
        if (k == 0 || k == 2) {
            if (Resultat res = LireEntree(fe, p, prec); !res.Bon()) return res;
        }
        if (k == 0 || k == 1) {
            if (Resultat res = LireEntree(fe, s, suiv); !res.Bon()) return res;
        }
        if (k != 3) {
            std::vector<Ecriture> ecritures;
            int remplacant = s;
            if (k == 0 || k == 2) ecritures.push_back(AvecLien(prec, p, &EnregTOC::PtrSuiv, k == 0 ? s : p));
            if (k == 0 || k == 1) ecritures.push_back(AvecLien(suiv, s, &EnregTOC::PtrPrec, k == 0 ? p : s));
            if (k == 1) h.PtrDeb = static_cast<int16_t>(s);
            if (k == 2) {
                h.PtrFin = static_cast<int16_t>(p);
                remplacant = p;
            }
            if (h.PtrCour == r) h.PtrCour = static_cast<int16_t>(remplacant);
            h.NbFic = static_cast<int16_t>(h.NbFic - 1);
            ecritures.push_back({1, Encoder(h)});
            return Ecrire(fe, ecritures);
        }
    }
    // The only entry: the file is closed before the blank header is written.
    return CreerVierge();
}

Resultat Lire(int16_t numero, EnregTOC& tampon) {
    FichierEnreg fe;
    if (Resultat r = OuvrirPourCurseur(fe); !r.Bon()) return r;
    if (Resultat r = LireEntree(fe, numero, tampon); !r.Bon()) return r;
    EnteteTOC h;
    if (Resultat r = LireEntete(fe, h); !r.Bon()) return r;
    // The last entry keeps the cursor, also when an append cut off before its header left it
    // pointing past the list.
    h.PtrCour = numero == h.PtrFin ? numero : tampon.PtrSuiv;
    return EcrireCurseur(fe, h);
}

namespace {

bool NomCommencePar(const TexteNom& champ, const std::string& nom) {
    return nom.size() <= champ.size() && std::memcmp(champ.data(), nom.data(), nom.size()) == 0;
}

// The walk from the cursor over at most NbFic entries, to the first one that `convient` accepts.
// A circular walk goes on from the first entry after the last; the other stops at the last
// (where it would only look at that same entry again). The last entry is the one that points to
// itself or the one the header names, whichever comes first.
Resultat Chercher(bool circulaire, const std::function<bool(const EnregTOC&)>& convient, int16_t& trouve) {
    trouve = -1;
    FichierEnreg fe;
    if (Resultat r = OuvrirTOC(fe, Mode::Lecture); !r.Bon()) return r;
    EnteteTOC h;
    if (Resultat r = LireEntete(fe, h); !r.Bon()) return r;
    int p = h.PtrCour;
    for (int c = h.NbFic; c > 0; --c) {
        EnregTOC e;
        if (Resultat r = LireEntree(fe, p, e); !r.Bon()) return r;
        if (convient(e)) {
            trouve = static_cast<int16_t>(p);
            return {};
        }
        const bool derniere = e.PtrSuiv == p || p == h.PtrFin;
        if (derniere && !circulaire) break;
        p = derniere ? h.PtrDeb : e.PtrSuiv;
    }
    return {};
}

}  // namespace

Resultat Rechercher(int16_t type, const std::string& nom, int16_t& trouve) {
    return Chercher(
        true, [&](const EnregTOC& e) { return e.TypF == type && NomCommencePar(e.NomFichier, nom); }, trouve);
}

Resultat RechercherType(int16_t type, int16_t& trouve) {
    return Chercher(
        false, [&](const EnregTOC& e) { return e.TypF == type; }, trouve);
}

Resultat Parcourir(FichierEnreg& fe, const EnteteTOC& h, std::vector<EntreeListe>& entrees) {
    int p = h.PtrDeb;
    std::set<int> vus;
    for (int c = h.NbFic; c > 0; --c) {
        // A link back to an entry already walked would give the same entries again and again. (A
        // last entry reached too early points to itself: the callers tell that end apart.)
        const bool surPlace = !entrees.empty() && entrees.back().numero == p;
        if (!vus.insert(p).second && !surPlace) {
            return Refus(Raison::Endommage, "Catalogue TOC endommagé : la liste revient sur l'enregistrement " +
                                                std::to_string(p) + " (boucle) ; " + kConseilReparation);
        }
        EnregTOC e;
        if (Resultat r = LireEntree(fe, p, e); !r.Bon()) return r;
        entrees.push_back({static_cast<int16_t>(p), e});
        p = e.PtrSuiv;
    }
    return {};
}

Resultat LireListe(ListeTOC& liste) {
    liste = {};
    FichierEnreg fe;
    if (Resultat r = OuvrirTOC(fe, Mode::Lecture); !r.Bon()) return r;
    liste.absent = !fe.f.Ouvert();
    liste.taille = liste.absent ? 0 : plat::TailleFichier(fe.f);
    if (Resultat r = LireEntete(fe, liste.entete); !r.Bon()) return r;
    return Parcourir(fe, liste.entete, liste.entrees);
}

Resultat LireTout(ListeTOC& liste, std::vector<EnregTOC>& enregs) {
    liste = {};
    enregs.clear();
    FichierEnreg fe;
    if (Resultat r = OuvrirTOC(fe, Mode::Lecture); !r.Bon()) return r;
    liste.absent = !fe.f.Ouvert();
    liste.taille = liste.absent ? 0 : plat::TailleFichier(fe.f);
    if (Resultat r = LireEntete(fe, liste.entete); !r.Bon()) return r;
    const int total = NombreEnreg(fe);
    for (int n = 1; n <= total; ++n) {
        uint8_t octets[kLongueurEnregTOC];
        const int r = LireEnregistrement(fe, n, octets);
        if (r > 0) return {Raison::ErreurSysteme, r, TexteErreurFichier(fe.nom, r)};
        if (r != 0) break;
        enregs.push_back(DecoderEnreg(octets));
    }
    return {};
}

// The commands' forms: the reason printed where it always was.

bool CreerTOCVierge() { return Signaler(CreerVierge()); }

bool AjouterEnreg(EnregTOC& entree) { return Signaler(Ajouter(entree)); }

bool SupprimerEnreg(int16_t numero) { return Signaler(Supprimer(numero)); }

bool LireEnreg(int16_t numero, EnregTOC& tampon) { return Signaler(Lire(numero, tampon)); }

int16_t RechercherEnreg(int16_t type, const std::string& nom) {
    int16_t trouve = -1;
    return Signaler(Rechercher(type, nom, trouve)) ? trouve : -1;
}

int16_t RechercherSansNom(int16_t type) {
    int16_t trouve = -1;
    return Signaler(RechercherType(type, trouve)) ? trouve : -1;
}

}  // namespace cat

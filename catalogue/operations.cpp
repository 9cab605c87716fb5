// The record operations on TOC. Each one opens the file, works by record reads and writes and
// closes it; the records an operation will rewrite are read (and so checked) before its first
// write, so a damaged catalogue is left as it was.
#include <cstring>
#include <functional>

#include "catalogue/acces_toc.h"
#include "platform/cp437.h"
#include "platform/runtime.h"

namespace cat {

bool CreerTOCVierge() {
    FichierEnreg fe;
    if (!OuvrirTOC(fe, Mode::Ecriture)) return false;
    EcrireEntete(fe, EnteteTOC{});
    return true;
}

bool AjouterEnreg(EnregTOC& entree) {
    FichierEnreg fe;
    if (!OuvrirTOC(fe, Mode::MiseAJour)) return false;
    // A missing or empty TOC is taken as blank; writing the header below gives it one.
    EnteteTOC h = LireEntete(fe);
    const int n = IndexLibreDe(h);
    const int f = h.PtrFin;
    if (n == kDernierEnreg + 1) {
        plat::AfficherLigne(plat::Cp437("Le catalogue TOC est plein (" + std::to_string(kDernierEnreg - 1) +
                                        " entrées) : ajout refusé"));
        return false;
    }
    // Entries all lie below IndexLibre: one that does not would have an entry overwritten.
    if (n < 2 || n > kDernierEnreg || f >= n) {
        plat::AfficherLigne(plat::Cp437("Catalogue TOC endommagé : index libre " + std::to_string(n) +
                                        ", ajout refusé"));
        return false;
    }
    EnregTOC dernier;
    if (f != 1 && !LireEntree(fe, f, dernier)) return false;

    h.PtrFin = static_cast<int16_t>(n);
    h.IndexLibre = static_cast<int16_t>(n + 1);  // 32768, for a full catalogue, keeps its bit pattern
    h.NbFic = static_cast<int16_t>(h.NbFic + 1);
    h.PtrCour = static_cast<int16_t>(n);
    // In an empty list n is 2 (a blank header's IndexLibre).
    if (f == 1) h.PtrDeb = static_cast<int16_t>(n);
    EcrireEntete(fe, h);
    if (f == 1) {
        entree.PtrPrec = static_cast<int16_t>(n);
    } else {
        dernier.PtrSuiv = static_cast<int16_t>(n);
        EcrireEntree(fe, f, dernier);
        entree.PtrPrec = static_cast<int16_t>(f);
    }
    entree.PtrSuiv = static_cast<int16_t>(n);
    EcrireEntree(fe, n, entree);
    return true;
}

namespace {

// Reads entry n, sets one of its links and writes it back.
void PoserLien(FichierEnreg& fe, int n, int16_t EnregTOC::*lien, int valeur) {
    EnregTOC e;
    LireEntree(fe, n, e);
    e.*lien = static_cast<int16_t>(valeur);
    EcrireEntree(fe, n, e);
}

}  // namespace

bool SupprimerEnreg(int16_t numero) {
    const int r = numero;
    {
        FichierEnreg fe;
        if (!OuvrirTOC(fe, Mode::MiseAJour)) return false;
        EnregTOC e;
        if (!LireEntree(fe, r, e)) return false;
        const int p = e.PtrPrec;
        const int s = e.PtrSuiv;
        // Bit 0: r is the first entry; bit 1: r is the last.
        const int k = (p == r ? 1 : 0) + (s == r ? 2 : 0);
        EnregTOC voisin;
        if ((k == 0 || k == 2) && !LireEntree(fe, p, voisin)) return false;
        if ((k == 0 || k == 1) && !LireEntree(fe, s, voisin)) return false;
        if (k != 3) {
            EnteteTOC h = LireEntete(fe);
            int remplacant = s;
            if (k == 0 || k == 2) PoserLien(fe, p, &EnregTOC::PtrSuiv, k == 0 ? s : p);
            if (k == 0 || k == 1) PoserLien(fe, s, &EnregTOC::PtrPrec, k == 0 ? p : s);
            if (k == 1) h.PtrDeb = static_cast<int16_t>(s);
            if (k == 2) {
                h.PtrFin = static_cast<int16_t>(p);
                remplacant = p;
            }
            if (h.PtrCour == r) h.PtrCour = static_cast<int16_t>(remplacant);
            h.NbFic = static_cast<int16_t>(h.NbFic - 1);
            EcrireEntete(fe, h);
            return true;
        }
    }
    // The only entry: the file is closed before the blank header is written.
    return CreerTOCVierge();
}

bool LireEnreg(int16_t numero, EnregTOC& tampon) {
    FichierEnreg fe;
    if (!OuvrirTOC(fe, Mode::MiseAJour)) return false;
    if (!LireEntree(fe, numero, tampon)) return false;
    EnteteTOC h = LireEntete(fe);
    h.PtrCour = tampon.PtrSuiv;
    EcrireEntete(fe, h);
    return true;
}

namespace {

bool NomCommencePar(const TexteNom& champ, const std::string& nom) {
    return nom.size() <= champ.size() && std::memcmp(champ.data(), nom.data(), nom.size()) == 0;
}

// The walk from the cursor over at most NbFic entries, to the first one that `convient` accepts.
// A circular walk goes on from the first entry after the last; the other stops at the last
// (where it would only look at that same entry again).
int16_t Chercher(bool circulaire, const std::function<bool(const EnregTOC&)>& convient) {
    FichierEnreg fe;
    if (!OuvrirTOC(fe, Mode::Lecture)) return -1;
    const EnteteTOC h = LireEntete(fe);
    int p = h.PtrCour;
    for (int c = h.NbFic; c > 0; --c) {
        EnregTOC e;
        if (!LireEntree(fe, p, e)) return -1;
        if (convient(e)) return static_cast<int16_t>(p);
        if (e.PtrSuiv == p && !circulaire) break;
        p = e.PtrSuiv != p ? e.PtrSuiv : h.PtrDeb;
    }
    return -1;
}

}  // namespace

int16_t RechercherEnreg(int16_t type, const std::string& nom) {
    return Chercher(true, [&](const EnregTOC& e) { return e.TypF == type && NomCommencePar(e.NomFichier, nom); });
}

int16_t RechercherSansNom(int16_t type) {
    return Chercher(false, [&](const EnregTOC& e) { return e.TypF == type; });
}

}  // namespace cat

#include "catalogue/acces_toc.h"

#include <cerrno>

#include "base/cp437.h"

namespace cat {

Resultat OuvrirTOC(FichierEnreg& fe, Mode mode, bool creer) {
    return OuvrirEnreg(fe, kFichierTOC, kLongueurEnregTOC, mode, creer);
}

bool SansEntete(FichierEnreg& fe) { return NombreEnreg(fe) < 1; }

namespace {

Resultat Erreur(FichierEnreg& fe, int err) { return {Raison::ErreurSysteme, err, TexteErreurFichier(fe.nom, err)}; }

Resultat PasDEntree(int n) {
    return {Raison::Endommage, 0,
            plat::Cp437("Catalogue TOC endommagé : pas d'entrée à l'enregistrement " + std::to_string(n) +
                        ", opération abandonnée")};
}

int EcrireImage(FichierEnreg& fe, int n, const uint8_t* octets) {
    const int64_t position = static_cast<int64_t>(n - 1) * fe.longueur;
    return plat::EcrireA(fe.f, position, octets, static_cast<size_t>(fe.longueur));
}

}  // namespace

Resultat LireEntete(FichierEnreg& fe, EnteteTOC& h) {
    uint8_t octets[kLongueurEnregTOC];
    const int r = LireEnregistrement(fe, 1, octets);
    if (r > 0) return Erreur(fe, r);
    h = r == 0 ? DecoderEntete(octets) : EnteteTOC{};
    return {};
}

Resultat EstEntree(FichierEnreg& fe, int n) {
    if (n >= 2 && n <= NombreEnreg(fe)) return {};
    return PasDEntree(n);
}

Resultat LireEntree(FichierEnreg& fe, int n, EnregTOC& e) {
    uint8_t octets[kLongueurEnregTOC];
    const int r = n < 2 ? kIncomplet : LireEnregistrement(fe, n, octets);
    if (r > 0) return Erreur(fe, r);
    if (r != 0) return PasDEntree(n);
    e = DecoderEnreg(octets);
    return {};
}

Resultat Ecrire(FichierEnreg& fe, const std::vector<Ecriture>& ecritures, bool synchroniser) {
    const int64_t tailleAvant = plat::TailleFichier(fe.f);
    if (tailleAvant < 0) return Erreur(fe, errno);
    std::vector<Ecriture> anciennes;
    for (const Ecriture& e : ecritures) {
        Ecriture avant{e.n, {}};
        const int r = LireEnregistrement(fe, e.n, avant.image.data());
        if (r > 0) return Erreur(fe, r);
        if (r == 0) anciennes.push_back(avant);
    }
    for (size_t i = 0; i < ecritures.size(); ++i) {
        const int err = EcrireImage(fe, ecritures[i].n, ecritures[i].image.data());
        if (err == 0) continue;
        // Best effort: a disk that refuses one write may still take back the old bytes.
        for (size_t j = i + 1; j-- > 0;) {
            for (const Ecriture& a : anciennes)
                if (a.n == ecritures[j].n) EcrireImage(fe, a.n, a.image.data());
        }
        plat::Tronquer(fe.f, tailleAvant);
        return Erreur(fe, err);
    }
    if (!synchroniser) return {};
    if (const int err = plat::Synchroniser(fe.f)) {
        Resultat r = Erreur(fe, err);
        r.ecrit = true;
        return r;
    }
    return {};
}

}  // namespace cat

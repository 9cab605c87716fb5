#include "catalogue/acces_toc.h"

#include "platform/cp437.h"
#include "platform/runtime.h"

namespace cat {

bool OuvrirTOC(FichierEnreg& fe, Mode mode) { return Ouvrir(fe, kFichierTOC, kLongueurEnregTOC, mode); }

bool SansEntete(FichierEnreg& fe) { return NombreEnreg(fe) < 1; }

EnteteTOC LireEntete(FichierEnreg& fe) {
    uint8_t octets[kLongueurEnregTOC];
    if (!LireEnregistrement(fe, 1, octets)) return EnteteTOC{};
    return DecoderEntete(octets);
}

void EcrireEntete(FichierEnreg& fe, const EnteteTOC& h) { EcrireEnregistrement(fe, 1, Encoder(h).data()); }

namespace {

bool PasDEntree(int n) {
    plat::AfficherLigne(plat::Cp437("Catalogue TOC endommagé : pas d'entrée à l'enregistrement " + std::to_string(n) +
                                    ", opération abandonnée"));
    return false;
}

}  // namespace

bool EstEntree(FichierEnreg& fe, int n) { return (n >= 2 && n <= NombreEnreg(fe)) || PasDEntree(n); }

bool LireEntree(FichierEnreg& fe, int n, EnregTOC& e) {
    uint8_t octets[kLongueurEnregTOC];
    if (n < 2 || !LireEnregistrement(fe, n, octets)) return PasDEntree(n);
    e = DecoderEnreg(octets);
    return true;
}

void EcrireEntree(FichierEnreg& fe, int n, const EnregTOC& e) { EcrireEnregistrement(fe, n, Encoder(e).data()); }

}  // namespace cat

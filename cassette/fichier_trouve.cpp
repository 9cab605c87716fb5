#include "cassette/fichier_trouve.h"

#include <cmath>

#include "base/nombres.h"

namespace cassette {

std::string TexteInstant(double secondes) {
    // Rounded half up, as a time read off a recording is.
    return plat::Decimal(static_cast<double>(std::lround(secondes * 10)) / 10, 1) + " s";
}

std::string TexteDefaut(const FichierTrouve& f) {
    if (f.defaut == Defaut::Aucun) return "lu sans erreur";
    if (f.defaut == Defaut::TypeInconnu) {
        const uint8_t t = f.octets.empty() ? 0 : f.octets[0];
        return "octet de type 0x" + plat::Hexa2(t) + " inconnu (à " + TexteInstant(f.instant) +
               ") : un fichier de cassette DAI est de type 0x30 à 0x32";
    }
    const std::string ou = "octet " + std::to_string(f.octet + 1) + ", à " + TexteInstant(f.instant);
    if (f.bloc == 0) return "octet de type (" + ou + ") : " + fdai::TexteRaison(f.defaut);
    return "bloc " + std::to_string(f.bloc) + " (" + ou + ") : " + fdai::TexteRaison(f.defaut);
}

}  // namespace cassette

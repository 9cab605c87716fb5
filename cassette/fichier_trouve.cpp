#include "cassette/fichier_trouve.h"

#include <cmath>

namespace cassette {

std::string TexteInstant(double secondes) {
    const long dixiemes = std::lround(secondes * 10);
    return std::to_string(dixiemes / 10) + "," + std::to_string(dixiemes % 10) + " s";
}

std::string TexteDefaut(const FichierTrouve& f) {
    if (f.defaut == Defaut::Aucun) return "lu sans erreur";
    if (f.defaut == Defaut::TypeInconnu) {
        const char* chiffres = "0123456789ABCDEF";
        const uint8_t t = f.octets.empty() ? 0 : f.octets[0];
        return std::string("octet de type 0x") + chiffres[t >> 4] + chiffres[t & 15] + " inconnu (à " +
               TexteInstant(f.instant) + ") : un fichier de cassette DAI est de type 0x30 à 0x32";
    }
    const std::string ou = "octet " + std::to_string(f.octet + 1) + ", à " + TexteInstant(f.instant);
    if (f.bloc == 0) return "octet de type (" + ou + ") : " + fdai::TexteRaison(f.defaut);
    return "bloc " + std::to_string(f.bloc) + " (" + ou + ") : " + fdai::TexteRaison(f.defaut);
}

}  // namespace cassette

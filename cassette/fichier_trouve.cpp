#include "cassette/fichier_trouve.h"

#include <cmath>

namespace cassette {

std::string TexteInstant(double secondes) {
    const long dixiemes = std::lround(secondes * 10);
    return std::to_string(dixiemes / 10) + "," + std::to_string(dixiemes % 10) + " s";
}

std::string TexteDefaut(const FichierTrouve& f) {
    const char* raison = "";
    switch (f.defaut) {
        case Defaut::Aucun: return "lu sans erreur";
        case Defaut::TypeInconnu: {
            const char* chiffres = "0123456789ABCDEF";
            const uint8_t t = f.octets.empty() ? 0 : f.octets[0];
            return std::string("octet de type 0x") + chiffres[t >> 4] + chiffres[t & 15] + " inconnu (à " +
                   TexteInstant(f.instant) + ") : un fichier de cassette DAI est de type 0x30 à 0x32";
        }
        case Defaut::ChecksumLongueur:
            raison = "checksum de la longueur erroné";
            if (f.blocsAvantFin > 0)
                return "bloc " + std::to_string(f.bloc) + " (octet " + std::to_string(f.octet + 1) + ", à " +
                       TexteInstant(f.instant) + ") : le fichier s'arrête après " + std::to_string(f.blocsAvantFin) +
                       (f.blocsAvantFin > 1 ? " blocs" : " bloc") +
                       ", alors qu'un fichier de cassette DAI en a trois : le DAI ne le chargerait pas";
            break;
        case Defaut::ChecksumBloc: raison = "checksum du bloc erroné"; break;
        case Defaut::SignalPerdu: raison = "signal interrompu"; break;
        case Defaut::Tronque: raison = "l'enregistrement s'arrête au milieu du fichier"; break;
        case Defaut::Douteux: {
            std::string t = std::to_string(f.bitsDouteux) + " bit(s) peu nets, checksums justes, ";
            if (f.ecarts.empty()) return t + "mais aucune seconde lecture ne donne le fichier";
            t += "mais une seconde lecture donne d'autres octets (octet";
            t += f.ecarts.size() > 1 ? "s " : " ";
            constexpr size_t kMontres = 8;
            for (size_t i = 0; i < f.ecarts.size() && i < kMontres; ++i)
                t += (i ? ", " : "") + std::to_string(f.ecarts[i] + 1);
            if (f.ecarts.size() > kMontres) t += "...";
            return t + ")";
        }
    }
    const std::string ou = "octet " + std::to_string(f.octet + 1) + ", à " + TexteInstant(f.instant);
    if (f.bloc == 0) return "octet de type (" + ou + ") : " + raison;
    return "bloc " + std::to_string(f.bloc) + " (" + ou + ") : " + raison;
}

}  // namespace cassette

/*
 * Turns the verdict on a file found in a recording into one French sentence for the report.
 * TexteDefaut picks the wording by the defect: some cases return their own text, and the rest fall
 * through to a common ending that gives the place and the reason. Byte offsets are kept from 0 and
 * shown from 1, and times go through TexteInstant. Nothing here changes the file's record.
 */
#include "cassette/fichier_trouve.h"

#include <cmath>

#include "base/nombres.h"

namespace cassette {

// Rounding to tenths comes before formatting: 45.25 s gives 452.5, then 453, shown as 45,3 s.
std::string TexteInstant(double secondes) {
    // Rounded half up, as a time read off a recording is.
    return plat::Decimal(static_cast<double>(std::lround(secondes * 10)) / 10, 1) + " s";
}

namespace {

// "bloc 3, octet 812, à 45,6 s"; part 0 is the type byte.
std::string Lieu(int partie, size_t octet, double instant) {
    return (partie == 0 ? std::string("octet de type") : "bloc " + std::to_string(partie)) + ", octet " +
           std::to_string(octet + 1) + ", à " + TexteInstant(instant);
}

}  // namespace

std::string TexteDefaut(const FichierTrouve& f) {
    switch (f.defaut) {
        case Defaut::Aucun: return "lu sans erreur";
        case Defaut::TypeInconnu: {
            // A file with no bytes is shown as type 0x00 rather than read past its end.
            const uint8_t t = f.octets.empty() ? 0 : f.octets[0];
            return "octet de type 0x" + plat::Hexa2(t) + " inconnu (à " + TexteInstant(f.instant) +
                   ") : un fichier de cassette DAI est de type 0x30 à 0x32";
        }
        case Defaut::ChecksumLongueur:
            if (f.blocsAvantFin > 0)
                return "bloc " + std::to_string(f.bloc) + " (octet " + std::to_string(f.octet + 1) + ", à " +
                       TexteInstant(f.instant) + ") : le fichier s'arrête après " + std::to_string(f.blocsAvantFin) +
                       (f.blocsAvantFin > 1 ? " blocs" : " bloc") +
                       ", alors qu'un fichier de cassette DAI en a trois : le DAI ne le chargerait pas";
            // Without a count of good blocks, the common ending below words it as a plain checksum
            // error.
            break;
        case Defaut::Douteux: {
            std::string t = std::to_string(f.bitsDouteux) + " bit(s) peu nets, checksums justes, ";
            // No differing offsets were recorded, so the first unclear bit is the only place to
            // point to.
            if (f.ecarts.empty()) {
                t += "mais aucune seconde lecture ne donne le fichier";
                for (int i = 0; i < kParties; ++i) {
                    const Partie& p = f.parties[static_cast<size_t>(i)];
                    if (p.octetDouteux < 0) continue;
                    return t +
                           " (premier bit peu net : " + Lieu(i, static_cast<size_t>(p.octetDouteux), p.instantDouteux) +
                           ")";
                }
                return t;
            }
            t += "mais les lectures diffèrent en ";
            constexpr size_t kMontres = 8;
            for (size_t i = 0; i < f.ecarts.size() && i < kMontres; ++i) {
                int bloc = 0;
                // The last part read that starts at or before the offset holds it; a part not read
                // keeps start 0 and would match every offset, hence the test on `lue`.
                for (int j = 1; j < kParties; ++j)
                    if (f.ecarts[i] >= f.parties[static_cast<size_t>(j)].debut && f.parties[static_cast<size_t>(j)].lue)
                        bloc = j;
                const double instant = i < f.instantsEcarts.size() ? f.instantsEcarts[i] : f.instant;
                t += (i ? " ; " : "") + Lieu(bloc, f.ecarts[i], instant);
            }
            // With 11 differences, 8 are listed and 3 counted here.
            if (f.ecarts.size() > kMontres) t += " ; et " + std::to_string(f.ecarts.size() - kMontres) + " autre(s)";
            return t;
        }
        default: break;
    }
    const std::string ou = "octet " + std::to_string(f.octet + 1) + ", à " + TexteInstant(f.instant);
    if (f.bloc == 0) return "octet de type (" + ou + ") : " + fdai::TexteRaison(f.defaut);
    return "bloc " + std::to_string(f.bloc) + " (" + ou + ") : " + fdai::TexteRaison(f.defaut);
}

}  // namespace cassette

// The key decoder on arbitrary terminal bytes, with pauses between them. Properties: no crash;
// every key has the form the programs read (one character, or NUL and a known scan code); an
// Escape key only comes from an Escape byte; once the terminal is quiet long enough nothing
// stays pending.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "base/clavier.h"
#include "base/decodeur_touches.h"
#include "tests/fuzz/dossier_fuzz.h"

namespace {

bool ScanConnu(uint8_t s) {
    return (s >= 59 && s <= 68) || s == 71 || s == 72 || s == 73 || s == 75 || s == 77 || (s >= 79 && s <= 83);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    long echappes = 0;
    long echapsRecus = 0;
    plat::DecodeurTouches decodeur([&](const std::string& t) {
        if (t.empty()) fuzz::Echec("touche vide");
        if (t.size() == 2 && (t[0] != '\0' || !ScanConnu(static_cast<uint8_t>(t[1]))))
            fuzz::Echec("touche étendue inconnue");
        if (t.size() > 2) fuzz::Echec("touche de plus de deux octets");
        if (t == plat::kToucheEchap) ++echappes;
    });
    while (fdp.remaining_bytes() > 0) {
        // One byte in eight is a pause instead of a key byte.
        if (fdp.ConsumeIntegralInRange(0, 7) == 0) {
            decodeur.Ecoule(fdp.ConsumeIntegralInRange(0, 2 * plat::kDelaiEchapMs));
        } else {
            const char octet = fdp.ConsumeIntegral<char>();
            echapsRecus += octet == plat::kEchap;
            decodeur.Ajouter(octet);
        }
        const int restant = decodeur.RestantMs();
        if (restant < 0 || restant > plat::kDelaiEchapMs) fuzz::Echec("délai d'Échap hors bornes");
    }
    decodeur.Ecoule(plat::kDelaiEchapMs);
    if (decodeur.EnAttente()) fuzz::Echec("des octets restent en attente après le délai");
    if (echappes > echapsRecus) fuzz::Echec("Échap sans octet Échap reçu");
    return 0;
}

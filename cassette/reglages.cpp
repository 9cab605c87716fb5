#include "cassette/reglages.h"

namespace cassette {

const std::vector<Reglages>& ReglagesPossibles() {
    // Each set slices the signal differently from the others (hysteresis or filter): two readings
    // from the same edges would agree on the same wrong bit and confirm nothing.
    // The signal's lowest fundamental is about 1 kHz: a 400 Hz high-pass takes hum down by some
    // 35 dB and leaves the bits; the band-pass also cuts the hiss of a worn or dull deck.
    static const std::vector<Reglages> r = {
        {"réglages ordinaires", 0.15f, 0.2, 0, 0},
        {"filtre passe-haut à 400 Hz", 0.15f, 0.2, 400, 0},
        {"hystérésis faible", 0.05f, 0.2, 0, 0},
        {"hystérésis forte", 0.3f, 0.2, 0, 0},
        {"passe-bande de 400 Hz à 4 kHz", 0.1f, 0.25, 400, 4000},
        {"seuil de bruit élevé", 0.22f, 0.35, 0, 0},
        {"aigus relevés (passe-haut à 1 kHz)", 0.1f, 0.2, 1000, 0},
    };
    return r;
}

}  // namespace cassette

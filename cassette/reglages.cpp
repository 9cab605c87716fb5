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
        {"aigus relevés (passe-haut à 1 kHz)", 0.1f, 0.2, 1000, 0, false, true},
        {"passe-bande de 300 Hz à 3 kHz sans déphasage", 0.0f, 0.0, 300, 3000, true, false, 0.25},
        {"passe-bande de 400 Hz à 2,5 kHz sans déphasage", 0.05f, 0.0, 400, 2500, true, false, 0.25},
        {"passe-bande de 250 Hz à 3,5 kHz sans déphasage, hystérésis forte", 0.2f, 0.2, 250, 3500, true, false, 0.25},
        {"passe-bande de 300 Hz à 2 kHz sans déphasage", 0.1f, 0.1, 300, 2000, true, false, 0.25},
        {"passe-bande de 500 Hz à 3,5 kHz sans déphasage", 0.0f, 0.0, 500, 3500, true, false, 0.25},
        {"passe-bande de 300 Hz à 3 kHz sans déphasage, aigus relevés à 1,5 kHz", 0.0f, 0.0, 300, 3000, true, false,
         0.25, 1500},
        {"passe-bande de 500 Hz à 3 kHz sans déphasage, aigus relevés à 2 kHz", 0.0f, 0.0, 500, 3000, true, false, 0.25,
         2000},
    };
    return r;
}

}  // namespace cassette

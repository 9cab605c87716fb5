#include "cassette/tranchage.h"

#include <cmath>

namespace cassette {

namespace {

constexpr double kDureeMoyenne = 0.015;  // s
constexpr double kDureeCrete = 0.1;      // s, for the peak to fall to a third
constexpr float kHysteresis = 0.15f;     // of the peak
// Below this level (about -50 dB of full scale) nothing is a signal: a quiet room or the hiss of
// a recording between files gives no edges at all.
constexpr float kSeuilMinimal = 0.003f;

}  // namespace

Trancheur::Trancheur(double frequence)
    : coefMoyenne(static_cast<float>(1.0 / (kDureeMoyenne * frequence))),
      decroissance(static_cast<float>(std::exp(-1.0 / (kDureeCrete * frequence)))) {}

void Trancher(Trancheur& t, std::span<const float> echantillons, std::vector<Front>& fronts) {
    float moyenne = t.moyenne, crete = t.crete, precedent = t.precedent;
    bool haut = t.haut;
    const float coef = t.coefMoyenne, decroissance = t.decroissance;
    int64_t n = t.n;
    for (float x : echantillons) {
        // A float file may hold anything; one bad sample must not poison the running mean.
        if (!std::isfinite(x)) x = 0;
        moyenne += coef * (x - moyenne);
        const float y = x - moyenne;
        crete = std::fmax(std::fabs(y), crete * decroissance);
        const float seuil = std::fmax(kHysteresis * crete, kSeuilMinimal);
        if (haut ? y < -seuil : y > seuil) {
            const float niveau = haut ? -seuil : seuil;
            // y crossed `niveau` between the previous sample (n - 1) and this one (n).
            const float ecart = precedent - y;
            const double part = ecart != 0 ? (precedent - niveau) / ecart : 1.0;
            fronts.push_back({static_cast<double>(n - 1) + part, !haut});
            haut = !haut;
        }
        precedent = y;
        ++n;
    }
    t.moyenne = moyenne;
    t.crete = crete;
    t.precedent = precedent;
    t.haut = haut;
    t.n = n;
}

}  // namespace cassette

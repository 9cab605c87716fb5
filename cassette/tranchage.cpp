#include "cassette/tranchage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cassette {

namespace {

constexpr double kDureeMoyenne = 0.015;  // s
constexpr double kDureeCrete = 0.1;      // s, for the peak to fall to a third

}  // namespace

Biquad Butterworth(double frequence, double coupure, bool haut) {
    Biquad b;
    // A corner at or past the Nyquist frequency filters nothing.
    if (coupure <= 0 || coupure >= 0.45 * frequence) return b;
    const double w = 2 * std::numbers::pi * coupure / frequence;
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    const double b0 = haut ? (1 + c) / 2 : (1 - c) / 2;
    b.actif = true;
    b.b0 = static_cast<float>(b0 / a0);
    b.b1 = static_cast<float>((haut ? -(1 + c) : 1 - c) / a0);
    b.b2 = b.b0;
    b.a1 = static_cast<float>(-2 * c / a0);
    b.a2 = static_cast<float>((1 - alpha) / a0);
    return b;
}

namespace {

// A one-pole high-pass at `coupure` Hz; inactive at or past Nyquist.
Biquad UnPole(double frequence, double coupure) {
    Biquad b;
    if (coupure <= 0 || coupure >= 0.45 * frequence) return b;
    const double k = std::tan(std::numbers::pi * coupure / frequence);
    b.actif = true;
    b.b0 = static_cast<float>(1 / (1 + k));
    b.b1 = -b.b0;
    b.a1 = static_cast<float>((k - 1) / (k + 1));
    return b;
}

void FiltrerDeuxSens(std::span<float> x, Biquad b) {
    if (!b.actif) return;
    Biquad avant = b;
    for (float& v : x)
        v = avant.Filtrer(v);
    for (auto v = x.rbegin(); v != x.rend(); ++v)
        *v = b.Filtrer(*v);
}

}  // namespace

Biquad PasseHaut(double frequence, const Reglages& r) {
    return r.unPole ? UnPole(frequence, r.passeHaut) : Butterworth(frequence, r.passeHaut, true);
}

void FiltrerSansDephasage(std::span<float> x, double frequence, const Reglages& r) {
    if (r.aigus > 0) {
        std::vector<float> aigus(x.begin(), x.end());
        FiltrerDeuxSens(aigus, UnPole(frequence, r.aigus));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] += aigus[i];
    }
    FiltrerDeuxSens(x, PasseHaut(frequence, r));
    FiltrerDeuxSens(x, Butterworth(frequence, r.passeBas, false));
}

Trancheur::Trancheur(double frequence, const Reglages& r)
    : coefMoyenne(static_cast<float>(1.0 / (kDureeMoyenne * frequence))),
      decroissance(static_cast<float>(std::exp(-1.0 / (kDureeCrete * frequence)))),
      hysteresis(r.hysteresis),
      passeHaut(PasseHaut(frequence, r)),
      passeBas(Butterworth(frequence, r.passeBas, false)) {}

void Trancher(Trancheur& t, std::span<const float> echantillons, std::vector<Front>& fronts) {
    float moyenne = t.moyenne, crete = t.crete, precedent = t.precedent, creteMax = t.creteMax;
    bool haut = t.haut;
    const float coef = t.coefMoyenne, decroissance = t.decroissance, hysteresis = t.hysteresis;
    int64_t n = t.n;
    for (float x : echantillons) {
        // A float file may hold anything; one bad sample must not poison the running mean.
        if (!std::isfinite(x)) x = 0;
        if (t.passeHaut.actif) x = t.passeHaut.Filtrer(x);
        if (t.passeBas.actif) x = t.passeBas.Filtrer(x);
        moyenne += coef * (x - moyenne);
        const float y = x - moyenne;
        // std::max, not std::fmax: the samples are finite here, and fmax is a call into libm
        // that costs a quarter of the decoding.
        crete = std::max(std::fabs(y), crete * decroissance);
        creteMax = std::max(creteMax, crete);
        const float seuil = std::max(hysteresis * crete, kNiveauMinimal);
        if (haut ? y < -seuil : y > seuil) {
            const float niveau = haut ? -seuil : seuil;
            // y crossed `niveau` between the previous sample (n - 1) and this one (n).
            const float ecart = precedent - y;
            const double part = ecart != 0 ? (precedent - niveau) / ecart : 1.0;
            // Never before the first sample, when the recording starts on a crossing.
            fronts.push_back({std::max(0.0, static_cast<double>(n - 1) + part), !haut});
            haut = !haut;
        }
        precedent = y;
        ++n;
    }
    t.moyenne = moyenne;
    t.crete = crete;
    t.creteMax = creteMax;
    t.precedent = precedent;
    t.haut = haut;
    t.n = n;
}

}  // namespace cassette

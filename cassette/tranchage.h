// The front of the decoder: samples in, edges out. The signal is filtered if the settings ask for
// it, its mean (over about 15 ms, longer than a bit) taken away, its level followed by a peak that
// decays slowly, and it is sliced at zero with a hysteresis of a fraction of that peak; each
// edge's time is interpolated between the two samples around it. Nothing here knows what a bit is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cassette/reglages.h"

namespace cassette {

// Below this level (about -66 dB of full scale) nothing is a signal: the hiss of a quiet room or
// of a recording between files gives no edges at all, while a clean recording made far too quiet
// (-60 dB) still reads.
constexpr float kNiveauMinimal = 0.0005f;

struct Front {
    double t;      // in samples from the start of the recording
    bool montant;  // low to high
};

// A second-order section (Butterworth), for the settings' high- and low-pass filters.
struct Biquad {
    bool actif = false;
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float Filtrer(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A Butterworth section at `coupure` Hz, high- or low-pass; inactive at or past Nyquist.
Biquad Butterworth(double frequence, double coupure, bool haut);
// The high-pass that `reglages` asks for.
Biquad PasseHaut(double frequence, const Reglages& reglages);
// The filters that `reglages` asks for, run forward then backward over `x`: no phase shift.
void FiltrerSansDephasage(std::span<float> x, double frequence, const Reglages& reglages);

struct Trancheur {
    Trancheur(double frequence, const Reglages& reglages);

    float coefMoyenne;
    float decroissance;  // of the peak, per sample
    float hysteresis;
    Biquad passeHaut, passeBas;
    float moyenne = 0;
    float crete = 0;
    float creteMax = 0;   // the highest peak so far
    float precedent = 0;  // the last sample, mean taken away
    bool haut = false;
    int64_t n = 0;  // samples seen
};

// Appends the edges of this block of samples (mono, full scale +-1) to `fronts`.
void Trancher(Trancheur& t, std::span<const float> echantillons, std::vector<Front>& fronts);

}  // namespace cassette

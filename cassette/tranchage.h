// The front of the decoder: samples in, edges out. The signal's mean (over about 15 ms, longer
// than a bit) is taken away, its level followed by a peak that decays slowly, and it is sliced
// at zero with a hysteresis of a fraction of that peak; each edge's time is interpolated between
// the two samples around it. Nothing here knows what a bit is.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace cassette {

struct Front {
    double t;      // in samples from the start of the recording
    bool montant;  // low to high
};

struct Trancheur {
    explicit Trancheur(double frequence);

    float coefMoyenne;
    float decroissance;  // of the peak, per sample
    float moyenne = 0;
    float crete = 0;
    float precedent = 0;  // the last sample, mean taken away
    bool haut = false;
    int64_t n = 0;  // samples seen
};

// Appends the edges of this block of samples (mono, full scale +-1) to `fronts`.
void Trancher(Trancheur& t, std::span<const float> echantillons, std::vector<Front>& fronts);

}  // namespace cassette

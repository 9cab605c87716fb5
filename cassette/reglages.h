// The settings of one reading of a recording: how the signal is filtered and sliced into edges,
// and which half-periods count as noise. The first pass uses the first set; the others read the
// stretch of a failing or doubtful file again.
#pragma once

#include <vector>

namespace cassette {

struct Reglages {
    const char* nom;   // French, for the report
    float hysteresis;  // of the running peak
    double bruit;      // half-periods shorter than this part of the running short high are noise
    double passeHaut;  // Hz, 0 for none: against hum
    double passeBas;   // Hz, 0 for none: against hiss
    // The filters run forward then backward over the stretch read: no phase shift, so a dull
    // deck's rounded edges keep their place; only for the passes that read a stretch again.
    bool sansDephasage = false;
    // A one-pole high-pass: a two-pole one at 1 kHz rings past zero in every half-period longer
    // than about 180 us, which is all of the data's long ones, and the slicer takes that for edges.
    bool unPole = false;
    // How far a leader high may stray from the mean of the run before it (a part of it; at least
    // the ROM's margin). In hiss each high strays on its own, and a run held to 1/8 breaks every
    // few dozen highs; wider, a profile whose data highs are near the leader's hides its sync.
    double margeAmorce = 0;
    // Hz, 0 for none; only without phase shift: the treble above this corner lifted (a one-pole
    // high-pass of the signal added to it, run both ways), against a dull head, which makes the
    // short highs run into the long ones.
    double aigus = 0;
};

// The default first, then the others in the order they are tried.
const std::vector<Reglages>& ReglagesPossibles();

}  // namespace cassette

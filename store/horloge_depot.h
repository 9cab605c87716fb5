// The command-line modes run without the console's devices, but the catalogue operations time
// their wait for a busy TOC on the platform's clock: while one of these is alive, the real clock
// (with no line and no keyboard to wake it) is in place when no other clock is.
#pragma once

#include "base/horloge.h"

namespace depot {

struct HorlogeEnPlace {
    HorlogeEnPlace();
    ~HorlogeEnPlace();
    HorlogeEnPlace(const HorlogeEnPlace&) = delete;
    HorlogeEnPlace& operator=(const HorlogeEnPlace&) = delete;

private:
    plat::Horloge* precedente = nullptr;
};

}  // namespace depot

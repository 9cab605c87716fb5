// Machine time: nanoseconds since the machine was created. The processor's 2 MHz clock and the
// 9600-baud character time are both whole numbers of it.
#pragma once

#include <cstdint>

namespace daisim {

using Ns = int64_t;

inline constexpr Ns kNsParMs = 1'000'000;
inline constexpr Ns kNsParCycle = 500;                        // 8080 at 2 MHz
inline constexpr Ns kDureeCaractere = 10'000'000'000 / 9600;  // start, 8 data bits, stop: 1.04 ms

inline constexpr Ns Ms(double ms) { return static_cast<Ns>(ms * kNsParMs); }
inline constexpr double EnMs(Ns ns) { return static_cast<double>(ns) / kNsParMs; }

}  // namespace daisim

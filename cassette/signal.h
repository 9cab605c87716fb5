// The DAI's tape signal as its ROM writes it. Every bit is four half-periods, high, low, high,
// low, timed by the ROM's software loops on the 2 MHz 8080: the lengths below are in CPU cycles.
// A 1 is a long cycle then a short one, a 0 the other way round; the reader only compares the
// two highs of a bit, so overall speed does not matter.
#pragma once

#include <cstdint>

namespace cassette {

constexpr double kCyclesParSeconde = 2'000'000.0;

struct FormeBit {
    double a, b, c, d;  // high, low, high, low
};

constexpr FormeBit kBitAmorce{567, 592, 567, 425};
constexpr FormeBit kBit0{567, 592, 927, 785};
constexpr FormeBit kBit1{927, 952, 567, 425};
constexpr FormeBit kBitFin{387, 412, 567, 425};

// After the leader: one 1 bit, then this byte, then the file's bytes.
constexpr uint8_t kOctetSync = 0x55;

}  // namespace cassette

// The plainest reader of DAI recordings that works, as a yardstick for the decoder: a zero-phase
// band-pass of 300 Hz to 3 kHz, zero crossings, a leader of 20 equal highs, the first high
// outside it taken as the sync bit and skipped with the next high, then each bit its two highs,
// a 1 when the first is the longer. It tries both polarities and keeps what passes the checksums.
// The decoder must read at least every file this reads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace cassette::test {

// The files (type byte and three blocks) whose type and six checksums pass, in order.
std::vector<std::vector<uint8_t>> LireSimplement(std::span<const float> echantillons, double frequence);

}  // namespace cassette::test

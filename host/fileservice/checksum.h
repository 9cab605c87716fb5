// The DAI block checksum, the same sum that the DAI's loader keeps while it receives a block.
#pragma once

#include <cstdint>

namespace fic {

inline constexpr int16_t kDepartChecksum = 0x56;

// Mode 0: the start value; 1: the sum updated with the byte; 2: sum XOR byte (0 when the byte is
// the matching checksum); any other mode: the sum unchanged.
int16_t CalculChecksum(int16_t mode, int16_t somme, int16_t octet);

}  // namespace fic

// The DAI's block checksum: from 0x56, sum = (sum XOR b) rotated left by one bit, for each byte.
// A block has two, each started afresh: one over its two length bytes, one over its data. The
// DAI's loader keeps the same sum while it receives a block.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace fdai {

inline constexpr uint8_t kDepartChecksum = 0x56;

constexpr uint8_t AjouterChecksum(uint8_t somme, uint8_t b) {
    const uint8_t x = somme ^ b;
    return static_cast<uint8_t>((x << 1) | (x >> 7));
}

constexpr uint8_t ChecksumDAI(std::span<const uint8_t> octets) {
    uint8_t somme = kDepartChecksum;
    for (uint8_t b : octets)
        somme = AjouterChecksum(somme, b);
    return somme;
}

// The length checksum that a refused block carries after the length 0 0: it never matches, so
// the DAI's loader fails the block at once and ends its load.
inline constexpr uint8_t kChecksumRefus = ChecksumDAI(std::array<uint8_t, 2>{0, 0}) ^ 0xFF;

}  // namespace fdai

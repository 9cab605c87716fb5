// The bytes of the dialogues with the DAI's loader: its control bytes and request codes.
#pragma once

#include <cstdint>

namespace fic {

inline constexpr int16_t kENQ = 5;
inline constexpr int16_t kACK = 6;
inline constexpr int16_t kSO = 14;
inline constexpr int16_t kSI = 15;

inline constexpr int16_t kLOAD = 1;
inline constexpr int16_t kRBLK = 2;
inline constexpr int16_t kEOT = 4;
// The fast loader's block: the same block, streamed without the DAI's ACK before each byte.
inline constexpr int16_t kRBLKRapide = 5;

// What the serial waits return when the operator pressed Escape.
inline constexpr int16_t kEchap = 27;

// Directions and phases of a trace line.
inline constexpr int16_t kRecu = 0;
inline constexpr int16_t kEnvoye = 1;
inline constexpr int16_t kOuverture = 0;
inline constexpr int16_t kRequete = 1;
inline constexpr int16_t kFermeture = 2;

}  // namespace fic

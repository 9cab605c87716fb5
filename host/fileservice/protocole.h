// The bytes of the dialogues with the DAI's loader: its control bytes and request codes.
#pragma once

#include <cstdint>

#include "base/clavier.h"
#include "base/protocole_dai.h"
#include "host/link/primitives_echange.h"

namespace fic {

inline constexpr int16_t kENQ = plat::kENQ;
inline constexpr int16_t kACK = plat::kACK;
inline constexpr int16_t kSO = plat::kSO;
inline constexpr int16_t kSI = plat::kSI;

inline constexpr int16_t kLOAD = plat::kLOAD;
inline constexpr int16_t kRBLK = plat::kRBLK;
inline constexpr int16_t kEOT = plat::kEOT;
// The fast loader's block: the same block, streamed without the DAI's ACK before each byte.
inline constexpr int16_t kRBLKRapide = plat::kRBLKRapide;

// What the serial waits return when the operator pressed Escape.
inline constexpr int16_t kEchap = plat::kEchap;
// What a wait inside a dialogue returns once the exchange is over (Escape, or the line lost).
inline constexpr int16_t kFinEchange = dai::kFinEchange;

// Directions and phases of a trace line.
inline constexpr int16_t kRecu = 0;
inline constexpr int16_t kEnvoye = 1;
inline constexpr int16_t kOuverture = 0;
inline constexpr int16_t kRequete = 1;
inline constexpr int16_t kFermeture = 2;

}  // namespace fic

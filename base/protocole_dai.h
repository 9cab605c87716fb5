// The bytes of the dialogues between the PC and the DAI's loader, known at the bottom so that the
// line's trace can name them: the control bytes and the request codes.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr uint8_t kENQ = 5;
inline constexpr uint8_t kACK = 6;
inline constexpr uint8_t kSO = 14;
inline constexpr uint8_t kSI = 15;

inline constexpr uint8_t kLOAD = 1;
inline constexpr uint8_t kRBLK = 2;
inline constexpr uint8_t kEOT = 4;
// The fast loader's block: the same block, streamed without the DAI's ACK before each byte.
inline constexpr uint8_t kRBLKRapide = 5;
// The fast loader's write calls, for the DAI's SAVE: the file opened for writing (its type byte and
// name), one block streamed by the DAI, the file closed.
inline constexpr uint8_t kWOPEN = 6;
inline constexpr uint8_t kWBLK = 7;
inline constexpr uint8_t kWCLOSE = 8;

// The fast loader's result byte, sent after a streamed block and before its SI: digits, so that
// a trace reads them, and none of them a control byte of the dialogues.
inline constexpr uint8_t kResultatPasse = '0';        // both checksums matched, nothing lost
inline constexpr uint8_t kResultatLongueur = '1';     // the length checksum did not match
inline constexpr uint8_t kResultatBlocFaux = '2';     // the block checksum did not match
inline constexpr uint8_t kResultatDebordement = '3';  // a byte was lost on the way in
// The PC's answer to a written block uses the first three as well, and this one when it keeps
// nothing of the file (no file open for writing, or the store cannot take it). WOPEN's fields
// (type, length, name, then their checksum) and WCLOSE are answered the same way, before the
// DAI's SI: '0' the file taken or stored, '4' refused.
inline constexpr uint8_t kResultatRefuse = '4';

// A fast block whose length checksum leaves this sum instead of 0 comes compressed: its stream's
// length and that length's checksum follow (lzdai's form).
inline constexpr uint8_t kSommeBlocCompresse = 0x5A;

}  // namespace plat

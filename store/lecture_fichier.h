// Reading a DAI file or a data file whole, after checking that it is a regular file no larger
// than a DAI file can be: a FIFO, a device or a huge sparse file is refused before any byte is
// read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace depot {

// The type byte and three blocks of at most 65535 bytes, each with its four bytes of length and
// checksums.
inline constexpr int64_t kTailleMaxDAI = 1 + 3 * (4 + 65535);

// 0, or the errno, or plat::kPasRegulier / plat::kTropGrand (plat::TexteErreur says them all).
int LireFichierDAI(const std::string& nom, std::vector<uint8_t>& octets);

// The file's size, or -1 when it cannot be had (missing, unreadable).
int64_t TailleFichier(const std::string& nom);

}  // namespace depot

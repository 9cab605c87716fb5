// The platform tests' pseudo-terminal (tests/commun/pty.h) and their bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/commun/pty.h"

namespace essai {

inline std::vector<uint8_t> Octets0a255() {
    std::vector<uint8_t> v;
    for (int i = 0; i < 256; ++i)
        v.push_back(static_cast<uint8_t>(i));
    return v;
}

}  // namespace essai

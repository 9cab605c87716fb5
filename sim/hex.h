// Hexadecimal texts of the reports.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace daisim {

inline std::string Hex4(uint16_t v) {
    char t[8];
    std::snprintf(t, sizeof t, "0x%04X", v);
    return t;
}

inline std::string Hex2(uint8_t v) {
    char t[6];
    std::snprintf(t, sizeof t, "0x%02X", v);
    return t;
}

// Bytes as one run of upper-case hex digits, two per byte, as tests compare them with files.
inline std::string HexOctets(const std::vector<uint8_t>& octets) {
    static const char kChiffres[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(octets.size() * 2);
    for (uint8_t o : octets) {
        s.push_back(kChiffres[o >> 4]);
        s.push_back(kChiffres[o & 15]);
    }
    return s;
}

}  // namespace daisim

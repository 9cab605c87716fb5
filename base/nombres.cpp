/*
 * Forms number texts digit by digit or through std::to_chars, which ignores the locale.
 */
#include "base/nombres.h"

#include <algorithm>
#include <charconv>

namespace plat {

std::string Hexa(unsigned valeur, int chiffres) {
    std::string t;
    // Digits above the requested count are dropped: 0x14A with 2 digits gives "4A".
    for (int decalage = 4 * (chiffres - 1); decalage >= 0; decalage -= 4)
        t += kChiffresHexa[(valeur >> decalage) & 15];
    return t;
}

std::string Decimal(double valeur, int decimales) {
    char t[400];  // the widest double in fixed notation, and its decimals
    // With 40 decimals at most, sign, 309 digits and point fit in `t`.
    const auto r = std::to_chars(t, t + sizeof t, valeur, std::chars_format::fixed, std::clamp(decimales, 0, 40));
    if (r.ec != std::errc{}) return "?";
    std::string s(t, r.ptr);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

}  // namespace plat

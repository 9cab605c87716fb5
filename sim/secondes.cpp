#include "sim/secondes.h"

#include <algorithm>
#include <charconv>

namespace daisim {

std::string Decimal(double valeur, int decimales) {
    char t[400];  // the widest double in fixed notation, and its decimals
    const auto fin = std::to_chars(t, t + sizeof t, valeur, std::chars_format::fixed, std::clamp(decimales, 0, 40)).ptr;
    std::replace(t, fin, '.', ',');
    return {t, fin};
}

std::string FormeSecondes(double secondes) {
    std::string s = Decimal(secondes, 3);
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == ',') s.pop_back();
    return s + " s";
}

}  // namespace daisim

// Numbers as the user reads them: decimals with the French decimal comma, bytes and addresses in
// upper-case hexadecimal. Every text of the tree that shows such a number forms it here.
#pragma once

#include <string>
#include <string_view>

namespace plat {

inline constexpr std::string_view kChiffresHexa = "0123456789ABCDEF";

// `chiffres` hexadecimal digits of `valeur`, high first: Hexa(0x4A, 2) is "4A".
std::string Hexa(unsigned valeur, int chiffres);

// A byte as two hexadecimal digits.
inline std::string Hexa2(int octet) { return Hexa(static_cast<unsigned>(octet) & 0xFF, 2); }

// `valeur` rounded to `decimales` digits after a decimal comma, whatever the locale:
// Decimal(52.4641, 3) is "52,464", Decimal(2.5, 0) is "2".
std::string Decimal(double valeur, int decimales);

}  // namespace plat

// Numbers as daisim's reports show them to a person: French decimals. (daisim shares no code
// with the programs it talks to, so it keeps this one formatter of its own.)
#pragma once

#include <string>

namespace daisim {

// `valeur` rounded to `decimales` digits after a decimal comma: "52,464".
std::string Decimal(double valeur, int decimales);

// A duration as a person writes it: "3 s", "0,5 s", "1,25 s" (no trailing zeros).
std::string FormeSecondes(double secondes);

}  // namespace daisim

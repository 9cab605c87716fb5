// A duration as a person writes it: "3 s", "0,5 s", "1,25 s" (French decimals, no trailing zeros).
#pragma once

#include <string>

namespace daisim {

std::string FormeSecondes(double secondes);

}  // namespace daisim

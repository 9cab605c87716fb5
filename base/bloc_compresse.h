// The one line that tells how a compressed fast block went, for the work page (through Cp437)
// and for the byte trace (UTF-8, as it stands), so that the two say the same.
#pragma once

#include <string>

#include "base/nombres.h"

namespace plat {

// "Bloc compressé : 4720 octets sur la ligne pour 16384 chargés en 5,9 s".
inline std::string TexteBlocCompresse(long surLigne, long charges, double secondes) {
    return "Bloc compressé : " + std::to_string(surLigne) + " octets sur la ligne pour " + std::to_string(charges) +
           " chargés en " + Decimal(secondes, 1) + " s";
}

}  // namespace plat

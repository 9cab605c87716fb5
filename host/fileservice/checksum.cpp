#include "host/fileservice/checksum.h"

namespace fic {

int16_t CalculChecksum(int16_t mode, int16_t somme, int16_t octet) {
    switch (mode) {
        case 0: return kDepartChecksum;
        case 1: {
            // For 8-bit values (2x / 256 + 2x) mod 256 is the rotation left of x by one bit.
            const int x = somme ^ octet;
            return static_cast<int16_t>(((2 * x) / 256 + 2 * x) % 256);
        }
        case 2: return static_cast<int16_t>(somme ^ octet);
        default: return somme;
    }
}

}  // namespace fic

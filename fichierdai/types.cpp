/*
 * Turns type bytes and cassette files into French text for display. The two file readers rely on
 * LireBlocs and give an empty string unless it finds exactly three blocks.
 */
#include "fichierdai/types.h"

#include "base/nombres.h"
#include "fichierdai/blocs.h"

namespace fdai {

std::string TexteType(uint8_t octet) {
    const int type = TypeCatalogue(octet);
    return type >= 0 ? "type " + std::to_string(type) : "type 0x" + plat::Hexa2(octet);
}

std::string GenreFichier(std::span<const uint8_t> fichier) {
    const BlocsDAI b = LireBlocs(fichier);
    // This test also guards the indexing below: a complete file has its type byte, and every block
    // lies inside it.
    if (!b.complet) return {};
    switch (fichier[0]) {
        case kTypeBasic: return "programme BASIC";
        case kTypeBinaire:
            // The load address, low byte first.
            if (b.longueur[1] != 2) return {};
            // Bytes 00 04 give 0x0400, shown as #0400.
            return "binaire chargé en #" + plat::Hexa(fichier[b.debut[1]] | (fichier[b.debut[1] + 1] << 8), 4);
        case kTypeTableau:
            if (b.longueur[1] != 1) return {};
            switch (fichier[b.debut[1]]) {
                case 0x00: return "tableau de nombres réels";
                case 0x10: return "tableau d'entiers";
                case 0x20: return "tableau de chaînes";
            }
            return {};
    }
    return {};
}

std::string NomFichier(std::span<const uint8_t> fichier) {
    const BlocsDAI b = LireBlocs(fichier);
    if (!b.complet) return {};
    // Built with an explicit length, so zero bytes in the name are kept and a length of 0 gives an
    // empty string.
    return std::string(reinterpret_cast<const char*>(fichier.data()) + b.debut[0], b.longueur[0]);
}

}  // namespace fdai

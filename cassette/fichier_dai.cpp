/*
 * Walks the three blocks of a file by their lengths and uses that layout to describe the file and
 * extract its name. `LireBlocs` does not verify checksums; `ChecksumDAI` computes one separately.
 */
#include "cassette/fichier_dai.h"

namespace cassette {

uint8_t ChecksumDAI(std::span<const uint8_t> octets) {
    uint8_t somme = 0x56;
    for (uint8_t b : octets)
        somme = AjouterChecksum(somme, b);
    return somme;
}

BlocsDAI LireBlocs(std::span<const uint8_t> fichier) {
    BlocsDAI b;
    size_t pos = 1;
    for (int i = 0; i < kBlocsParFichier; ++i) {
        if (fichier.size() < pos + 3) return b;
        const uint16_t n = static_cast<uint16_t>((fichier[pos] << 8) | fichier[pos + 1]);
        // A block takes 4 bytes besides its contents: with n = 5 at offset 1, contents fill 4 to
        // 8, the checksum is at 9 and the next block starts at 10.
        if (fichier.size() < pos + 4 + n) return b;
        b.debut[i] = pos + 3;
        b.longueur[i] = n;
        pos += 4 + static_cast<size_t>(n);
    }
    // Bytes left over after the third block also make the file incomplete.
    b.complet = pos == fichier.size();
    return b;
}

namespace {

std::string Hexa4(unsigned valeur) {
    const char* chiffres = "0123456789ABCDEF";
    std::string t = "#";
    for (int decalage = 12; decalage >= 0; decalage -= 4)
        t += chiffres[(valeur >> decalage) & 15];
    return t;
}

}  // namespace

std::string GenreFichier(std::span<const uint8_t> fichier) {
    const BlocsDAI b = LireBlocs(fichier);
    // A complete file has at least 13 bytes, the type and three empty blocks, so reading
    // `fichier[0]` below needs no other check.
    if (!b.complet) return {};
    switch (fichier[0]) {
        case kTypeBasic: return "programme BASIC";
        case kTypeBinaire:
            // The load address, low byte first.
            if (b.longueur[1] != 2) return {};
            // Bytes 0x00 then 0x03 give 0x0300, shown as #0300.
            return "binaire chargé en " + Hexa4(fichier[b.debut[1]] | (fichier[b.debut[1] + 1] << 8));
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
    return std::string(reinterpret_cast<const char*>(fichier.data()) + b.debut[0], b.longueur[0]);
}

}  // namespace cassette

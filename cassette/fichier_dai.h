// A DAI cassette file (.dai): the type byte, then exactly three blocks, each its two length
// bytes (high first), their checksum, the data and its checksum. The first block is the name;
// what the other two hold depends on the type.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace cassette {

constexpr uint8_t kTypeBasic = 0x30;
constexpr uint8_t kTypeBinaire = 0x31;
constexpr uint8_t kTypeTableau = 0x32;
constexpr int kBlocsParFichier = 3;

// From 0x56, sum = (sum XOR b) rotated left by one bit, for each byte; the same for the length
// bytes and for the data, each started afresh.
uint8_t ChecksumDAI(std::span<const uint8_t> octets);
inline uint8_t AjouterChecksum(uint8_t somme, uint8_t b) {
    const uint8_t x = somme ^ b;
    return static_cast<uint8_t>((x << 1) | (x >> 7));
}

struct BlocsDAI {
    bool complet = false;                          // type byte and exactly three well-formed blocks, nothing after them
    std::array<size_t, kBlocsParFichier> debut{};  // offset of each block's first data byte
    std::array<uint16_t, kBlocsParFichier> longueur{};
};

// The blocks of a cassette file; only lengths and sizes are checked, not the checksums.
BlocsDAI LireBlocs(std::span<const uint8_t> fichier);

// What the file is, in French, when it is one of the DAI's three kinds laid out as they are:
// "programme BASIC", "binaire chargé en #0400", "tableau d'entiers". Empty otherwise.
std::string GenreFichier(std::span<const uint8_t> fichier);

// The name block's bytes as they are (empty when the file has no complete blocks).
std::string NomFichier(std::span<const uint8_t> fichier);

}  // namespace cassette

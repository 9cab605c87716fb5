// The DAI's file types. The type byte is an ASCII digit; the catalogue numbers a file by that
// digit ("type 1" for the byte 0x31), and so does every text that names a type.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fdai {

inline constexpr uint8_t kTypeBasic = 0x30;
inline constexpr uint8_t kTypeBinaire = 0x31;
inline constexpr uint8_t kTypeTableau = 0x32;

// The types the DAI writes to tape.
constexpr bool TypeConnu(uint8_t octet) { return octet >= kTypeBasic && octet <= kTypeTableau; }

// The catalogue's type for a type byte: the digit's value, or -1 when the byte is no digit.
constexpr int TypeCatalogue(uint8_t octet) { return octet >= '0' && octet <= '9' ? octet - '0' : -1; }

// "type 1", or "type 0x4A" for a byte that is no digit.
std::string TexteType(uint8_t octet);

// What a cassette file is, in French, when it is one of the DAI's three kinds laid out as they
// are: "programme BASIC", "binaire chargé en #0400", "tableau d'entiers". Empty otherwise.
std::string GenreFichier(std::span<const uint8_t> fichier);

// A cassette file's name block as it is (empty when the file has no complete blocks).
std::string NomFichier(std::span<const uint8_t> fichier);

}  // namespace fdai

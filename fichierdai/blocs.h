// The blocks of a DAI file. The file is its type byte, then blocks; each block is two length
// bytes (high first), their checksum, the data and the data's checksum. The first block holds
// the name; a cassette file has exactly three.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fichierdai/defaut.h"

namespace fdai {

inline constexpr size_t kEnteteBloc = 3;  // the length bytes and their checksum
inline constexpr size_t kCadreBloc = 4;   // the same and the data's checksum
inline constexpr int kBlocsParFichier = 3;

constexpr uint16_t LongueurBloc(uint8_t fort, uint8_t faible) { return static_cast<uint16_t>((fort << 8) | faible); }

// The bytes the DAI's loader reads for a block of this length: it takes 0 for 65536.
constexpr long LongueurChargee(uint16_t longueur) { return longueur == 0 ? 65536L : longueur; }

// Whether a block can go to the DAI, once its length bytes are read: `reste` bytes of the file
// from its first length byte on. The whole block must be there, and a data block must not be empty,
// since the DAI would wait for 65536 bytes; the leading block of length 0 is an unnamed file's.
// Gives BlocTronque, LongueurNulle or Aucun.
Defaut DefautEnTeteBloc(uint16_t longueur, int64_t reste, bool tete);

// A whole block's bytes once its header (its first kEnteteBloc bytes) is read: 0 when the length
// bytes do not match their checksum, so that no count is trusted before its checksum.
size_t TailleBloc(std::span<const uint8_t> entete);

// One block alone, as it was written (length, its checksum, the data, its checksum): the length
// checksum is judged first; a block with bytes missing or in excess is BlocTronque. Gives
// ChecksumLongueur, BlocTronque, ChecksumBloc or Aucun.
Defaut JugerBloc(std::span<const uint8_t> bloc);

// Appends the block that carries `donnees` (at most 65535 bytes) to `fichier`.
void AjouterBloc(std::vector<uint8_t>& fichier, std::span<const uint8_t> donnees);

// The fields of one block, byte by byte, as a stream (the link's or the tape's) carries them.
enum class ChampBloc { LongueurFort, LongueurFaible, SommeLongueur, Donnees, SommeBloc, Fini };

struct LecteurBloc {
    ChampBloc champ = ChampBloc::LongueurFort;
    long resteDonnees = 0;  // the length once read, then the data bytes still to come
};

// The field that this byte is, the reader moved on past it. A length of 0 has no data bytes.
ChampBloc LireChamp(LecteurBloc& l, uint8_t octet);

struct BlocsDAI {
    bool complet = false;                          // type byte and exactly three well-formed blocks, nothing after them
    std::array<size_t, kBlocsParFichier> debut{};  // offset of each block's first data byte
    std::array<uint16_t, kBlocsParFichier> longueur{};
};

// The three blocks of a cassette file; only lengths and sizes are checked, not the checksums.
BlocsDAI LireBlocs(std::span<const uint8_t> fichier);

}  // namespace fdai

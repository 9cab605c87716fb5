// A store of DAI files as kestran serves them: the catalogue TOC and one data file per entry,
// each block with its length checksum and block checksum. Used to make the demo store and the
// end-to-end tests' fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace daisim {

// The DAI block checksum: from 0x56, sum = rotate-left(sum XOR b) for each byte.
uint8_t ChecksumDai(const std::vector<uint8_t>& octets);

// A block as it lies in a data file and crosses the line: length (high, low), its checksum, the
// data, the data's checksum.
std::vector<uint8_t> Bloc(const std::vector<uint8_t>& donnees);

struct FichierDai {
    std::string nom;
    int type = 1;                             // TypF; the DAI sends it as the character '0' + type
    int index = 1;                            // the data file is this number in five digits
    std::vector<std::vector<uint8_t>> blocs;  // data blocks, served one per RBLK
    bool checksumFaux = false;                // the last block's checksum is off by one
};

// The data file's bytes: the type byte, a leading block (the name), then the data blocks.
std::vector<uint8_t> ContenuDonnees(const FichierDai& f);
// TOC: a header and one 70-byte record per file, linked in order, cursor on the first entry.
std::vector<uint8_t> ContenuToc(const std::vector<FichierDai>& fichiers);
std::string NomDonnees(int index);

// Writes TOC and the data files into `dossier`; returns an error text, empty on success.
std::string EcrireMagasin(const std::string& dossier, const std::vector<FichierDai>& fichiers);

// The demo's store: two BASIC programs (type 0), an array (type 2) and a binary (type 1), each
// with the three blocks of a cassette file.
std::vector<FichierDai> MagasinDemo();

std::vector<uint8_t> Texte(const std::string& s);

}  // namespace daisim

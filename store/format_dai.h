// The layout of a DAI file, which is also the layout of a data file of the store: the type byte,
// the leading block (the DAI name), then the data blocks, each one two length bytes (high first),
// their checksum, the data and its checksum. The check reads bytes only; it does no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cassette/fichier_dai.h"

namespace depot {

// One checksum for the tape and the store: the cassette library's.
using cassette::ChecksumDAI;

enum class Defaut {
    Aucun,
    FichierVide,
    ChecksumLongueur,
    LongueurNulle,
    BlocTronque,
    ChecksumBloc,
    OctetsEnTrop,
};

struct BlocDAI {
    size_t debut = 0;  // offset of the first length byte in the file
    uint16_t longueur = 0;
};

struct Analyse {
    Defaut defaut = Defaut::Aucun;
    int bloc = 0;                // the faulty block, 1 = the leading block; 0 when none
    size_t position = 0;         // offset in the file where the fault starts
    std::vector<BlocDAI> blocs;  // the good blocks, in file order
    bool Bon() const { return defaut == Defaut::Aucun; }
};

Analyse AnalyserFichierDAI(std::span<const uint8_t> octets);

// What is wrong, in French, naming the block: "bloc 3 (octet 145) : checksum du bloc erroné".
std::string TexteDefaut(const Analyse& a);

// The data bytes of the leading block; empty when the layout is bad.
std::string TexteBlocEnTete(std::span<const uint8_t> octets, const Analyse& a);

// True when a leading block's text can stand as the DAI name: printable ASCII, not all blanks.
bool NomImprimable(const std::string& texte);

}  // namespace depot

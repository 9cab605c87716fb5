// The check of a whole DAI file as the store keeps it: the type byte, the leading block (the
// DAI name), then any number of data blocks, every checksum right and nothing after the last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fichierdai/defaut.h"

namespace fdai {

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

// What is wrong, in French, naming the block: "bloc 3 (qui commence à l'octet 145) :
// checksum du bloc erroné".
std::string TexteDefaut(const Analyse& a);

}  // namespace fdai

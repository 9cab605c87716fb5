// What the decoder reports for each file it finds in a recording.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fichierdai/defaut.h"

namespace cassette {

// Aucun, TypeInconnu, ChecksumLongueur, ChecksumBloc, SignalPerdu or Tronque.
using fdai::Defaut;

struct FichierTrouve {
    double debut = 0;             // s from the start of the recording: where its leader starts
    double fin = 0;               // s: where it ends, or where reading it stopped
    std::vector<uint8_t> octets;  // the file (type byte and blocks); complete only when good
    Defaut defaut = Defaut::Aucun;
    int bloc = 0;         // the damaged block, 1 to 3; 0 for the type byte
    size_t octet = 0;     // offset in the file of the byte where it went wrong
    double instant = 0;   // s: where in the recording it went wrong
    int bitsDouteux = 0;  // bits whose two highs were close in length
    bool Bon() const { return defaut == Defaut::Aucun; }
};

// "bloc 3 (octet 812, à 45,6 s) : checksum du bloc erroné", in French.
std::string TexteDefaut(const FichierTrouve& f);

// "12,3 s": a time in the recording, one decimal, with the French decimal comma.
std::string TexteInstant(double secondes);

}  // namespace cassette

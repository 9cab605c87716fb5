// What the decoder reports for each file it finds in a recording.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fichierdai/defaut.h"

namespace cassette {

// Aucun, TypeInconnu, ChecksumLongueur, ChecksumBloc, SignalPerdu, Tronque or Douteux (its checksums
// pass, but some bits were unclear and no second reading gave the same bytes).
using fdai::Defaut;

// One checked part of a file as read: the type byte, or a block with its length and checksums.
struct Partie {
    bool lue = false;                    // read to its end
    bool juste = false;                  // its checks pass (the type's range, the block's two checksums)
    size_t debut = 0;                    // offset in the file of its first byte
    size_t taille = 0;                   // 1 for the type byte; a block's 2 + 1 + length + 1
    int bitsDouteux = 0;                 // within it
    double instant = 0, instantFin = 0;  // s: where its first and its last byte begin
    long octetDouteux = -1;              // offset of its first byte with an unclear bit; -1: none
    double instantDouteux = 0;           // s: where that bit begins
};
constexpr int kParties = 4;  // the type byte and the three blocks

// How the recording was written, as measured in the leader and the data, in samples.
struct ProfilLu {
    double hautAmorce = 0;     // mean leader high
    double hautCourt = 0;      // mean short data high
    double hautLong = 0;       // mean long data high
    bool hautNegatif = false;  // the ROM's high level is the negative samples (a real DAI's output)
};

struct FichierTrouve {
    double debut = 0;             // s from the start of the recording: where its leader starts
    double fin = 0;               // s: where it ends, or where reading it stopped
    std::vector<uint8_t> octets;  // the file (type byte and blocks); complete only when good
    Defaut defaut = Defaut::Aucun;
    int bloc = 0;         // the damaged block, 1 to 3; 0 for the type byte
    size_t octet = 0;     // offset in the file of the byte where it went wrong
    double instant = 0;   // s: where in the recording it went wrong
    int bitsDouteux = 0;  // bits whose two highs were close in length
    std::array<Partie, kParties> parties{};
    ProfilLu profil;
    std::string lecture;                 // the settings of the reading kept (French)
    std::vector<std::string> essais;     // the other settings tried on it, in order
    std::vector<size_t> ecarts;          // Douteux: offsets where two readings differ
    std::vector<double> instantsEcarts;  // s: where in the recording each of them is
    // ChecksumLongueur: the signal seems to end after this many good blocks (what follows reads
    // as a trailer, not as bits), 0 otherwise.
    int blocsAvantFin = 0;
    bool Bon() const { return defaut == Defaut::Aucun; }
};

// "bloc 3 (octet 812, à 45,6 s) : checksum du bloc erroné", in French.
std::string TexteDefaut(const FichierTrouve& f);

// "12,3 s": a time in the recording, one decimal, with the French decimal comma.
std::string TexteInstant(double secondes);

}  // namespace cassette

// Choosing the data file of a new entry: the lowest free five-digit name. A name is taken when
// its file exists or when a catalogue entry names it (its data file may be missing, and a new
// file there would be served for that entry); exclusive creation settles races between programs.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/fichier.h"

namespace depot {

inline constexpr int kPremierNumero = 1;
inline constexpr int kDernierNumero = 32767;

struct NumeroCree {
    int numero = 0;  // 0 when none was created
    int erreur = 0;  // errno of a failure other than an existing file; 0 with numero 0: all taken
};

// Creates, empty and open for writing in `f`, the first free data file from `depuis` on.
NumeroCree CreerDonneesLibre(plat::Fichier& f, int depuis, const std::set<int>& pris);

}  // namespace depot

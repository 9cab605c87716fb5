// What a catalogue operation gives back instead of printing: the outcome, and the French line
// (code page 437) that the commands show for it.
#pragma once

#include <string>

namespace cat {

enum class Raison {
    Aucune,         // done
    Occupe,         // the other program kept the file past the retry time
    Endommage,      // the file does not hold what its links say
    Plein,          // no record left for an append
    ErreurSysteme,  // the file failed; `err` holds the errno
};

struct Resultat {
    Raison raison = Raison::Aucune;
    int err = 0;
    std::string texte;
    // Set on a failure to flush after the change was written: the change may be on disk or not.
    bool ecrit = false;
    bool Bon() const { return raison == Raison::Aucune; }
};

// Prints the line of a refusal where the commands print it, or ends the program on a system
// error as every file failure does; true when the operation was done.
bool Signaler(const Resultat& r);

}  // namespace cat

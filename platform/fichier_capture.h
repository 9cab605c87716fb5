// The capture file's opening: a plain file of this program's own, created when missing. A FIFO,
// a device or a folder under its name would take or block the bytes; a second program capturing
// into the same file would interleave its bytes with ours.
#pragma once

#include <string>

#include "platform/fichier.h"

namespace plat {

enum class OuvertureCapture {
    Ouverte,
    Interdite,     // the folder or the file refuses writing (read-only folder, no right)
    NonOrdinaire,  // a FIFO, a device, a folder
    Occupee,       // another program holds it
    Erreur,
};

struct ResultatCapture {
    OuvertureCapture etat = OuvertureCapture::Erreur;
    int err = 0;  // the errno, for Interdite and Erreur
};

// Opens `nom` for reading and writing, created empty when missing and never truncated, and locks
// it for the whole run (the lock falls with the descriptor, at close or at the process's end).
ResultatCapture OuvrirFichierCapture(Fichier& f, const std::string& nom);

}  // namespace plat

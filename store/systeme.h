// The few file-system calls that the store needs beyond platform/fichier.h: exclusive creation,
// flushing to the disk, removal, and advisory locks on TOC.
#pragma once

#include <signal.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fichier.h"

namespace depot {

// Creates `nom` for writing, failing with EEXIST when it is there already: 0 or the errno.
int CreerExclusif(plat::Fichier& f, const std::string& nom);
int Synchroniser(plat::Fichier& f);  // 0 or the errno
int SupprimerFichier(const std::string& nom);  // 0 or the errno
// Makes the names created in the current folder durable: 0 or the errno.
int SynchroniserDossierCourant();

// The lock of the catalogue operations on a whole file, retried for about two seconds while
// another program holds a conflicting one: 0, or the errno (EAGAIN when still held). A locked
// file is closed with plat::LeverVerrou.
int Verrouiller(plat::Fichier& f, bool exclusif);

// While one of these is alive, the signals that end a program (Ctrl-C, hang-up, termination)
// wait, so that a data file and its catalogue entry are written both or neither; one that came
// meanwhile ends the program when it goes.
struct SignauxDifferes {
    SignauxDifferes();
    ~SignauxDifferes();
    SignauxDifferes(const SignauxDifferes&) = delete;
    SignauxDifferes& operator=(const SignauxDifferes&) = delete;

  private:
    sigset_t ancien;
};

// A whole file into memory: 0 or the errno.
int LireFichierEntier(const std::string& nom, std::vector<uint8_t>& octets);

}  // namespace depot

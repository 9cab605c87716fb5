// The catalogue files as files of fixed-length records numbered from 1, each open held under the
// lock of its kind for the whole operation. Within the catalogue only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fichier.h"

namespace cat {

// Reading takes a shared lock; updating and writing an exclusive one.
enum class Mode { Lecture, MiseAJour, Ecriture };

// How long an open waits for the other program to let go of the file.
inline constexpr double kDelaiVerrou = 2.0;

struct FichierEnreg {
    plat::Fichier f;
    int longueur = 0;
    FichierEnreg() = default;
    FichierEnreg(const FichierEnreg&) = delete;
    FichierEnreg& operator=(const FichierEnreg&) = delete;
    ~FichierEnreg();  // closes, also when the program is ended from inside an operation
};

// Opens the file (creating it empty when missing) and takes the lock of the mode, retrying for
// kDelaiVerrou seconds while another program holds it. Refused past that: prints a line naming
// the file and returns false. Another failure ends the program.
bool Ouvrir(FichierEnreg& fe, const std::string& nom, int longueur, Mode mode);
void Fermer(FichierEnreg& fe);

// Number of whole records in the file.
int NombreEnreg(FichierEnreg& fe);
// Record n into `octets` (fe.longueur bytes): false when the file does not hold it whole.
bool LireEnregistrement(FichierEnreg& fe, int n, uint8_t* octets);
void EcrireEnregistrement(FichierEnreg& fe, int n, const uint8_t* octets);

// Ends the program with a French message naming the file and the error.
[[noreturn]] void ErreurFichier(const std::string& nom, int err);

}  // namespace cat

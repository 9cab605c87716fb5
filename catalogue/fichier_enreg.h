// The catalogue files as files of fixed-length records numbered from 1, each open held under the
// lock of its kind for the whole operation. Quiet: every failure comes back as a Resultat that the
// caller prints or not. Shared with the maintenance tool's DOS conversion, which writes the files
// record by record.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/resultat.h"
#include "platform/fichier.h"

namespace cat {

// Reading takes a shared lock; updating and writing an exclusive one.
enum class Mode { Lecture, MiseAJour, Ecriture };

// How long an open waits for the other program to let go of the file.
inline constexpr double kDelaiVerrou = 2.0;

struct FichierEnreg {
    plat::Fichier f;
    std::string nom;
    int longueur = 0;
    // Opened for reading where updating was refused: only the read cursor would have been
    // written, and it is kept in memory instead (acces_toc.h).
    bool lectureSeule = false;
    FichierEnreg() = default;
    FichierEnreg(const FichierEnreg&) = delete;
    FichierEnreg& operator=(const FichierEnreg&) = delete;
    ~FichierEnreg();  // closes, also when the program is ended from inside an operation
};

// Opens the file and takes the lock of the mode, retrying on the program's clock for
// kDelaiVerrou seconds while another program holds it (Occupe past that). `creer` makes a
// missing file, empty; without it a missing file stays closed and reads as an empty one.
Resultat OuvrirEnreg(FichierEnreg& fe, const std::string& nom, int longueur, Mode mode, bool creer);
void Fermer(FichierEnreg& fe);

// Number of whole records in the file (0 for a missing one).
int NombreEnreg(FichierEnreg& fe);
// Record n into `octets` (fe.longueur bytes): 0, kIncomplet when the file does not hold it
// whole, or the errno.
inline constexpr int kIncomplet = -1;
int LireEnregistrement(FichierEnreg& fe, int n, uint8_t* octets);

// The French line that ends the program on a failing file, naming the file and the error.
std::string TexteErreurFichier(const std::string& nom, int err);

}  // namespace cat

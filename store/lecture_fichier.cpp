#include "store/lecture_fichier.h"

#include <cerrno>

#include "platform/fichier.h"

namespace depot {

int LireFichierDAI(const std::string& nom, std::vector<uint8_t>& octets) {
    plat::Fichier f;
    if (const int err = plat::OuvrirRegulier(f, nom, kTailleMaxDAI)) return err;
    const int64_t taille = plat::TailleFichier(f);
    int err = taille < 0 ? EIO : 0;
    if (err == 0) {
        // One byte more than the size, so that a file that grew since the check is seen too big.
        octets.resize(static_cast<size_t>(taille) + 1);
        const long lus = plat::LireA(f, 0, octets.data(), octets.size());
        if (lus < 0) {
            err = static_cast<int>(-lus);
        } else if (lus > kTailleMaxDAI) {
            err = plat::kTropGrand;
        } else {
            octets.resize(static_cast<size_t>(lus));
        }
    }
    plat::FermerFichier(f);
    return err;
}

int64_t TailleFichier(const std::string& nom) {
    plat::Fichier f;
    if (plat::OuvrirFichier(f, nom, plat::Acces::Lecture, false) != 0) return -1;
    const int64_t taille = plat::TailleFichier(f);
    plat::FermerFichier(f);
    return taille;
}

}  // namespace depot

/*
 * Writes and flushes a new hidden file, keeping the first error; on success the file stays, for
 * the caller to rename or delete.
 */
#include "store/provisoire.h"

#include "platform/fichier.h"

namespace depot {

int EcrireProvisoire(const std::vector<uint8_t>& octets, std::string& nom) {
    plat::Fichier f;
    if (const int err = plat::CreerProvisoire(f)) return err;
    nom = f.nom;
    int err = plat::EcrireA(f, 0, octets.data(), octets.size());
    if (err == 0) err = plat::Synchroniser(f);
    plat::FermerFichier(f);
    if (err) plat::SupprimerFichier(nom);
    return err;
}

}  // namespace depot

/*
 * Reads the open TOC whole into memory, decides whether it is worth keeping, and puts the bytes in
 * TOC.bak by way of a provisional file. The Resultat tells of failure only: success with `garde`
 * false means there was nothing to keep.
 */
#include "catalogue/sauvegarde.h"

#include <algorithm>
#include <vector>

#include "base/cp437.h"
#include "catalogue/acces_toc.h"

namespace cat {

namespace {

Resultat Erreur(const std::string& nom, int err) { return {Raison::ErreurSysteme, err, TexteErreurFichier(nom, err)}; }

// Through a new file renamed into place, so that TOC.bak is always a whole copy.
int EcrireCopie(const std::vector<uint8_t>& octets) {
    const std::string provisoire = std::string(kFichierSauvegarde) + ".tmp";
    // Clears what an interrupted run may have left, since the creation below is exclusive.
    plat::SupprimerFichier(provisoire);
    plat::Fichier f;
    if (const int err = plat::CreerExclusif(f, provisoire)) return err;
    int err = plat::EcrireA(f, 0, octets.data(), octets.size());
    // Flushed before the rename, or TOC.bak could name a file whose data never reached the disk.
    if (err == 0) err = plat::Synchroniser(f);
    plat::FermerFichier(f);
    if (err == 0) err = plat::Renommer(provisoire, kFichierSauvegarde);
    if (err == 0) err = plat::SynchroniserDossierCourant();
    // Once the rename is done the provisional name is gone, so a failure of the folder flush
    // leaves the new TOC.bak in place.
    if (err) plat::SupprimerFichier(provisoire);
    return err;
}

}  // namespace

Resultat GarderCopieTOC(FichierEnreg& fe, bool& garde) {
    garde = false;
    if (!fe.f.Ouvert()) return {};
    const int64_t taille = plat::TailleFichier(fe.f);
    if (taille <= 0) return {};
    std::vector<uint8_t> octets(static_cast<size_t>(taille));
    const long lus = plat::LireA(fe.f, 0, octets.data(), octets.size());
    if (lus < 0) return Erreur(fe.nom, static_cast<int>(-lus));
    octets.resize(static_cast<size_t>(lus));
    const auto vierge = Encoder(EnteteTOC{});
    // Only the 70 header bytes are compared; a shorter TOC cannot match and is copied.
    if (octets.size() >= vierge.size() && std::equal(vierge.begin(), vierge.end(), octets.begin())) return {};
    if (const int err = EcrireCopie(octets)) return Erreur(kFichierSauvegarde, err);
    garde = true;
    return {};
}

std::string TexteCopieGardee() {
    return plat::Cp437(std::string("L'ancien catalogue TOC est gardé dans ") + kFichierSauvegarde);
}

}  // namespace cat

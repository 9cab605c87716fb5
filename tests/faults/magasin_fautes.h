// A small store for the fault tests, in a folder of its own that any user may work in: a TOC,
// data files, and the DAI's side of the dialogues as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/toc.h"
#include "tests/catalogue/outils.h"

namespace faute {

using Octets = std::vector<uint8_t>;

struct Dossier {
    std::string chemin;
    Dossier();
    ~Dossier();
    std::string operator/(const std::string& nom) const { return chemin + "/" + nom; }
};

using essai::EcrireFichier;
using essai::Entree;
using essai::LireFichier;
// A TOC whose entries are appended in order, as tombril would.
void EcrireTOC(const std::string& chemin, const std::vector<cat::EnregTOC>& entrees);
// A data file: the type byte, a leading block, then one block of `taille` data bytes.
Octets FichierDonnees(size_t taille);

// The DAI's requests, as it sends them.
Octets Load(int type, const std::string& nom);
Octets Rblk();

}  // namespace faute

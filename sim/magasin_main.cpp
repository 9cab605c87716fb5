// daisim-magasin DOSSIER: writes the demo store (TOC and data files) into DOSSIER.
#include <cstdio>
#include <string>

#include "sim/magasin.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage : daisim-magasin DOSSIER\n");
        return 2;
    }
    const auto fichiers = daisim::MagasinDemo();
    const std::string erreur = daisim::EcrireMagasin(argv[1], fichiers);
    if (!erreur.empty()) {
        std::fprintf(stderr, "daisim-magasin : %s\n", erreur.c_str());
        return 1;
    }
    for (const auto& f : fichiers) {
        std::printf("%s  type %d  %s  %zu bloc(s)\n", daisim::NomDonnees(f.index).c_str(), f.type, f.nom.c_str(),
                    f.blocs.size());
    }
    return 0;
}

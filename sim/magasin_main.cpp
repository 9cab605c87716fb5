// daisim-magasin DOSSIER: writes the demo store (TOC and data files) into DOSSIER.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/magasin.h"
#include "version_kestran.h"

namespace {

const char* const kAide =
    "Usage : daisim-magasin DOSSIER\n"
    "Écrit dans DOSSIER (créé s'il manque) un petit dépôt d'exemple pour kestran : le catalogue TOC\n"
    "et un fichier de données par fichier DAI, puis en donne la liste. Un dossier qui contient déjà\n"
    "un de ces fichiers est refusé : rien n'y est écrit.\n"
    "  --help     affiche cette aide\n"
    "  --version  affiche la version\n";

}  // namespace

int main(int argc, char** argv) {
    if (version::AfficherSiDemandee(argc, argv, "daisim-magasin")) return 0;
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s", kAide);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        const std::string erreur = argc < 2   ? "il manque le DOSSIER"
                                   : argc > 2 ? "un seul DOSSIER"
                                              : std::string("option inconnue : ") + argv[1];
        std::fprintf(stderr, "daisim-magasin : %s (daisim-magasin --help pour l'aide)\n", erreur.c_str());
        return 2;
    }
    const auto fichiers = daisim::MagasinDemo();
    // A store is never written over: the folder may be the user's own.
    namespace fs = std::filesystem;
    // The argument is UTF-8 on every system (the Windows build asks for it in its manifest), which
    // a path built from plain chars does not assume there.
    const std::string texteDossier = argv[1];
    const fs::path dossier(std::u8string(texteDossier.begin(), texteDossier.end()));
    std::error_code ec;
    fs::create_directories(dossier, ec);
    std::vector<std::string> noms = {"TOC"};
    for (const auto& f : fichiers)
        noms.push_back(daisim::NomDonnees(f.index));
    for (const std::string& nom : noms) {
        if (fs::symlink_status(dossier / nom, ec).type() != fs::file_type::not_found) {
            std::fprintf(stderr, "daisim-magasin : %s/%s existe déjà ; rien n'est écrit\n", argv[1], nom.c_str());
            return 1;
        }
    }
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

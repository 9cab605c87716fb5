/*
 * Runs a program in a tmux pane, inside a temporary directory that lives as long as its scene, and
 * opens the pseudo-terminals used as serial lines.
 */
#include "tests/maintenance/e2e/scene.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/commun/dossier_temporaire.h"

namespace essai {

Scene::Scene() { dossier = CreerDossierTemporaire("cat-e2e"); }

Scene::~Scene() {
    // The pane's shell works inside the directory, so it is stopped before the directory is
    // removed.
    e2e::Arreter(tmux);
    std::filesystem::remove_all(dossier);
}

bool Scene::Lancer(const std::string& commande) {
    std::ofstream(dossier + "/tmux.conf") << "set -g alternate-screen off\nset -g remain-on-exit on\n";
    // The final sleep keeps the shell running, leaving the exit status on the pane to be read.
    return e2e::Demarrer(tmux, "cd " + dossier + " && " + commande + "; echo FIN=$?; sleep 60", dossier + "/tmux.conf");
}

bool Scene::Voir(const std::string& texte, double secondes) { return e2e::AttendreTexte(tmux, texte, secondes); }

std::string OuvrirPty(int& maitre) {
    maitre = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (maitre < 0) return {};
    if (::grantpt(maitre) != 0 || ::unlockpt(maitre) != 0) return {};
    return ::ptsname(maitre);
}

}  // namespace essai

// A program of ours in an 80x25 tmux pane, in a fresh working directory.
#pragma once

#include <string>

#include "tests/e2e/tmux.h"

namespace essai {

struct Scene {
    std::string dossier;
    e2e::Tmux tmux;
    Scene();
    ~Scene();
    // Runs `commande` (in `dossier`) in the pane; the pane stays after the program ends and then
    // shows its exit status as "FIN=<status>".
    bool Lancer(const std::string& commande);
    // Waits for `texte` (UTF-8) on the pane.
    bool Voir(const std::string& texte, double secondes = 20.0);
    void Taper(const std::string& touches) { e2e::Touche(tmux, touches); }
    std::string Ecran() { return e2e::Ecran(tmux); }
};

// A pseudo-terminal standing for kestran's serial line: the path of its far end, "" on failure.
// The test keeps `maitre` open while kestran runs.
std::string OuvrirPty(int& maitre);

}  // namespace essai

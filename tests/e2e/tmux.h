// kestran needs a terminal: it runs in a pane of a tmux server of the test's own (its own socket),
// which gives the keys (F4, Escape...) and reads the screen back.
#pragma once

#include <string>

namespace e2e {

struct Tmux {
    std::string socket;
    bool actif = false;
};

bool TmuxDisponible();
// Starts `commande` (a shell command) in an 80x25 pane, with the server configured by `conf`.
bool Demarrer(Tmux& t, const std::string& commande, const std::string& conf);
void Touche(Tmux& t, const std::string& touche);  // a tmux key name: r, F4, Escape
std::string Ecran(Tmux& t);
// The screen with its attributes as escape sequences; line-drawing cells stand between SO and SI.
std::string EcranAvecAttributs(Tmux& t);
bool AttendreTexte(Tmux& t, const std::string& texte, double secondes);
void Arreter(Tmux& t);

}  // namespace e2e

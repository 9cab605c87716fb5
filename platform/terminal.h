// The terminal the program runs in, taken over with ncurses to show the screen model: the page
// shown and the label line, code page 437 as its Unicode glyphs, the PC's 16 colours. Only the
// cells that changed since the last drawing are sent.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/ecran.h"

namespace plat {

struct Terminal {
    void* ecran = nullptr;       // the ncurses screen
    bool seizeCouleurs = false;  // bright foregrounds as colours of their own, not as bold
    bool couleurs = false;
    bool valide = false;     // `dessine` is what the terminal shows
    bool tropPetit = false;  // the size message is shown instead of the screen
    bool utf8 = true;        // the locale's characters are UTF-8: every glyph can be shown
    std::array<Cellule, kColonnes * kLignes> dessine{};
};

// Takes the terminal. Returns "" or the French message (code page 437) saying why not.
std::string OuvrirTerminal(Terminal& t);
// Draws the model; on a terminal smaller than 80x25 shows a message instead.
void DessinerTerminal(Terminal& t, const Ecran& e);
// Gives the terminal back as it was. Safe to call twice.
void FermerTerminal(Terminal& t);

// What the screen shows at `ligne`, `colonne` (from 1): the page shown, then the label line.
Cellule CelluleMontree(const Ecran& e, int ligne, int colonne);
// The lines shown in place of the screen on a window of less than 80x25 (UTF-8), after `quoi`.
std::vector<std::string> TexteTropPetit(const std::string& quoi, int colonnes, int lignes);

// A text (code page 437) and a line end on a descriptor of the shell's terminal, in UTF-8.
void EcrireMessage(int fd, std::string_view texte);

}  // namespace plat

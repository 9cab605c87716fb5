#include "platform/terminal.h"

namespace plat {

Cellule CelluleMontree(const Ecran& e, int ligne, int colonne) {
    if (ligne <= kLignesTexte) return CelluleDe(PageMontree(e), ligne, colonne);
    if (e.ligneTouchesVisible) return e.ligneTouches[colonne - 1];
    return Cellule{};
}

std::vector<std::string> TexteTropPetit(const std::string& quoi, int colonnes, int lignes) {
    // Short lines, so that the message stays whole on a very small window.
    return {
        quoi + " (" + std::to_string(colonnes) + " x " + std::to_string(lignes) + ").",
        "Il faut au moins 80 colonnes",
        "sur 25 lignes.",
        "Agrandissez la fenêtre.",
    };
}

}  // namespace plat

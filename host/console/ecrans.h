// Kestran's screen conventions: page 1 the menu, page 2 the work page; yellow on black.
#pragma once

#include <cstdint>
#include <string>

#include "base/couleurs.h"

namespace con {

inline constexpr int kJaune = plat::kJaune;
inline constexpr int kNoir = plat::kNoir;

void PageTravail();
void PageMenu();
// The work page shown, cleared in yellow on black, and headed by the notice about the terminal
// (if any) that the run started with.
void EffacerPageTravail();
// The text in the given foreground (background unchanged); a line end when `saut` is 1; then
// back to yellow on black.
void AfficherCouleur(const std::string& texte, int16_t couleur, int16_t saut);
std::string Hexa2(int n);

}  // namespace con

namespace con {

// A line about a wait, on a row of its own at the cursor of the current page (light cyan). It
// goes away with the wait, unless something was printed after it: it then stays, as a record.
struct AvisPose {
    bool pose = false;
    int page = 0;
    int ligne = 0;
    uint64_t version = 0;
};
AvisPose PoserAvis(const std::string& texte);
void RetirerAvis(const AvisPose& avis);

// A progress bar on one row: a label, 20 cells and the count of bytes, for the boot's stages.
struct BarreLigne {
    int ligne = 0;
    int colonne = 0;  // of the first cell
    uint16_t total = 0;
    int cellules = 0;
};
BarreLigne OuvrirBarreLigne(const std::string& libelle, uint16_t total);
// Brings the bar to `fait` out of its total; the cursor stays at the end of the row.
void AvancerBarreLigne(BarreLigne& barre, uint16_t fait);

}  // namespace con

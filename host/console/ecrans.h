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
// The text in the given foreground (background unchanged); a line end when `saut` is 1; then
// back to yellow on black.
void AfficherCouleur(const std::string& texte, int16_t couleur, int16_t saut);
std::string Hexa2(int n);

}  // namespace con

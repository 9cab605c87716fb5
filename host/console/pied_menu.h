// The foot of the menu page, below the menu: the notices of the run (what start-up found wrong),
// and one status line with the outcome of the last command, which the menu page would otherwise
// hide (its output stays on the work page, out of view).
#pragma once

#include <string>
#include <vector>

#include "base/ecran.h"

namespace con {

inline constexpr int kPremiereLigneAvis = 16;
inline constexpr int kDerniereLigneAvis = 22;
inline constexpr int kLigneBilan = 23;

// Adds notices (code page 437, one paragraph each) to the run's; they stay for the whole run.
void AjouterAvisMenu(const std::vector<std::string>& avis);
// The outcome of command `lettre`, shown on the status line.
void NoterBilan(const std::string& lettre, const std::string& texte);
// Draws the notices and the status line on the menu page, over what a command may have left
// there; the rest of the page and its cursor are untouched.
void DessinerPiedMenu();
// Forgets the notices and the outcome (a fresh run).
void OublierPiedMenu();

// The last row with a letter or a digit that an action printed on the work page, from the page
// before the action and the page after it; "" when the page did not change.
std::string DerniereLigneEcrite(const plat::Page& avant, const plat::Page& apres);
// The text cut into rows of at most `largeur` columns at blanks (a word too long is cut).
std::vector<std::string> Replier(const std::string& texte, size_t largeur);

}  // namespace con

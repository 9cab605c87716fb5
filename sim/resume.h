// Reports as short French texts, for a person watching daisim's console.
#pragma once

#include <string>

#include "sim/rapports.h"

namespace daisim {

std::string EnFrancais(const Evenement& e);

// The text cut into lines of at most `largeur` characters (UTF-8 counted as characters) at the
// blanks, so that a narrow terminal does not break words; a word longer than a line stays whole.
// A width of 0 leaves the text as it is.
std::string Replier(const std::string& texte, int largeur);

}  // namespace daisim

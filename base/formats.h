// Print formats as the console's formatted print knows them: "#####" number fields (a value too
// wide for its field is printed whole after a "%"), backslash text fields (backslash, n blanks,
// backslash: the first n + 2 characters, blank-padded) and "&" (the whole text). Every other
// character of a format is printed as it stands.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

using ValeurFormat = std::variant<long, std::string>;

// The line that the format makes of the values, in order. Printing stops at the first field left
// without a value; a value of the wrong kind for its field prints as an empty text or as 0.
std::string Formater(std::string_view format, const std::vector<ValeurFormat>& valeurs);

// A text field of the given width: "\" + (largeur - 2) blanks + "\".
std::string ChampTexte(int largeur);

}  // namespace plat

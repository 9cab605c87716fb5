// The end of the program when the file service meets what it must not go on from.
#pragma once

#include <string>

namespace fic {

// Prints the stop notice (a line beginning with "STOP", on a line of its own) and ends the
// program with a failure status. `raison` is code page 437 text.
[[noreturn]] void Arreter(const std::string& raison);

}  // namespace fic

// tombril's menu and command loop: one key at a time, each command run to its end.
#pragma once

#include <string>

namespace tom {

// Clears the screen and prints the twelve menu lines from row 1.
void AfficherMenuTOC();
// Reads one key without waiting into `derniereTouche` and runs its command, if it has one.
void CommandeTOC(std::string& derniereTouche);
// The main program: the menu, then commands until Escape at the loop.
void BoucleTOC();

}  // namespace tom

// The menu page, the function-key labels and the dispatcher of one-letter commands.
#pragma once

#include <string>

namespace con {

// Sets the labels, shows the label line, traps F1-F10 and binds each to its letter.
void ArmerTouchesFonction();
void DessinerMenu();
// Runs the command of the letter (exact, case-sensitive) between its Before and After pages.
void ExecuterCommande(const std::string& commande);
// One key without waiting; every key but Escape is dispatched before it is returned.
std::string LireClavier();

}  // namespace con

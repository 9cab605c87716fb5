// The menu page, the function-key labels and the dispatcher of one-letter commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace con {

enum class PageAvant { Aucune, Travail };
enum class PageApres { Aucune, Menu };

// One command: its letter, the page set before its action and the page set after it. A command
// that leaves the work page for the menu says its outcome on the menu page's status line: by
// default the last row it printed, else what `bilan` makes of that row ("" when none). Its line
// of the menu says `menu`; a command on a function key has the key's number and label.
struct Commande {
    const char* lettre;
    PageAvant avant;
    std::function<void()> action;
    PageApres apres;
    std::function<std::string(const std::string& derniere)> bilan = nullptr;
    const char* menu = "";
    int touche = 0;  // F1 to F10, 0 for none
    const char* libelle = "";
};
// In the menu's order: the one list of the letters, for the menu, the dispatcher and the keys.
const std::vector<Commande>& TableCommandes();

// Sets the labels, shows the label line, traps F1-F10 and binds each to its letter.
void ArmerTouchesFonction();
void DessinerMenu();
// Runs the command of the letter (exact, case-sensitive) between its Before and After pages.
void ExecuterCommande(const std::string& commande);
// The same over another table (tests put recording actions behind the real letters and pages).
void ExecuterDans(const std::vector<Commande>& table, const std::string& commande);
// One key without waiting; every key but Escape is dispatched before it is returned.
std::string LireClavier();

}  // namespace con

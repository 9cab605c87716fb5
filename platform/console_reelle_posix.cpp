/*
 * Wires the serial line and the keyboard into the clock before opening the terminal; signal
 * handling goes in first, so its failure returns with the terminal untouched.
 */
#include <unistd.h>

#include "base/cp437.h"
#include "platform/console_reelle.h"
#include "platform/signaux.h"

namespace plat {

ConsoleReelle::ConsoleReelle() : clavier(STDIN_FILENO, SecondesMonotones) {}

std::string OuvrirConsole(ConsoleReelle& c, const LigneSerie* ligne) {
    if (!InstallerSignaux()) return Cp437("Impossible de préparer le traitement des signaux.");
    c.horloge.ligne = ligne;
    c.horloge.clavier = &c.clavier;
    return OuvrirTerminal(c.terminal);
}

void FermerConsole(ConsoleReelle& c) { FermerTerminal(c.terminal); }

}  // namespace plat

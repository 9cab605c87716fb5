#include "platform/console_reelle.h"

#include "base/cp437.h"
#include "platform/signaux.h"

namespace plat {

ConsoleReelle::ConsoleReelle() : clavier(0, SecondesMonotones) {}  // standard input

std::string OuvrirConsole(ConsoleReelle& c, const LigneSerie* ligne) {
#ifdef _WIN32
    // The Ctrl handler stands in the place of the signals there.
    if (!InstallerSignaux()) return Cp437("Impossible de préparer le traitement de Ctrl+C.");
#else
    if (!InstallerSignaux()) return Cp437("Impossible de préparer le traitement des signaux.");
#endif
    c.horloge.ligne = ligne;
    c.horloge.clavier = &c.clavier;
    return OuvrirTerminal(c.terminal);
}

void FermerConsole(ConsoleReelle& c) { FermerTerminal(c.terminal); }

}  // namespace plat

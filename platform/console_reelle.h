// The real terminal, keyboard and clock of a program, taken and given back together. The
// signals that end a run are caught from the moment it is opened.
#pragma once

#include <string>

#include "platform/clavier_terminal.h"
#include "platform/horloge_reelle.h"
#include "platform/terminal.h"

namespace plat {

struct LigneSerie;

struct ConsoleReelle {
    ConsoleReelle();
    Terminal terminal;
    HorlogeReelle horloge;
    ClavierTerminal clavier;
};

// Takes the terminal; `ligne` (may be null) also wakes the waits. "" or the French message.
std::string OuvrirConsole(ConsoleReelle& c, const LigneSerie* ligne);
void FermerConsole(ConsoleReelle& c);

}  // namespace plat

// tombril: the catalogue utility. Without arguments it runs its menu on the terminal; the store's
// command-line modes take the words import, verify, export, list and rebuild (or reconstruire).
#include <clocale>
#include <iostream>
#include <string>

#include "base/cp437.h"
#include "base/prefixe_lignes.h"
#include "maintenance/menu.h"
#include "platform/console_reelle.h"
#include "platform/runtime.h"
#include "platform/terminal.h"
#include "store/depot.h"
#include "version_kestran.h"

namespace {
constexpr int kErreurs = 2;
}  // namespace

int main(int argc, char** argv) {
    // Wide characters in the terminal's own encoding; numbers keep their dot whatever the locale.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    // 1. The command line: a store mode, the help, or nothing at all.
    if (version::AfficherSiDemandee(argc, argv, "tombril")) return 0;
    if (argc > 1) {
        // The store's messages name the program, as every message on standard error does.
        const plat::PrefixeLignes prefixe(std::cerr, "tombril");
        if (const int etat = depot::ExecuterSousCommande(argc, argv); etat >= 0) return etat;
        const std::string mot = argv[1];
        if (mot == "--help" || mot == "-h") {
            std::cout << depot::TexteAide();
            return 0;
        }
        plat::EcrireMessage(kErreurs,
                            plat::Cp437("tombril : argument inconnu « " + mot + " » (tombril --help pour l'aide)"));
        return 2;
    }

    // 2. The terminal, the keyboard and the clock; no serial line.
    plat::ConsoleReelle console;
    if (const std::string erreur = plat::OuvrirConsole(console, nullptr); !erreur.empty()) {
        plat::EcrireMessage(kErreurs, "tombril : " + erreur);
        return 1;
    }

    // 3. The menu and its commands, until Escape or whatever ends the run.
    plat::Pieces pieces;
    pieces.horloge = &console.horloge;
    pieces.clavier = &console.clavier;
    pieces.dessiner = [&console](const plat::Ecran& e) { plat::DessinerTerminal(console.terminal, e); };
    const plat::FinExecution fin = plat::ExecuterProgramme(pieces, tom::BoucleTOC);

    // 4. The terminal given back, then the reason the run ended.
    plat::FermerConsole(console);
    if (!fin.message.empty()) plat::EcrireMessage(kErreurs, "tombril : " + fin.message);
    return fin.code;
}

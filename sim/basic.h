// The DAI's BASIC as the PC meets it: deaf after a reset until a blank arrives, then taking the
// received characters as typed input up to a carriage return, and running that line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/basic_analyse.h"
#include "sim/rapports.h"
#include "sim/temps.h"

namespace daisim {

struct Machine;

struct Boucle {
    std::string variable;
    long fin = 0;
    size_t corps = 0;  // first statement after the FOR
};

// Statistics of one line, from its first typed character to the end of its run.
struct SuiviLigne {
    Ns dernierTape = -1;
    Ns ecartMinFrappe = -1;
    int tapes = 0;
    Ns dernierLu = -1;
    Ns ecartMinLu = -1;
    int lus = 0;
    long debordementsAuDebut = 0;
};

struct Basic {
    enum class Etat { Sourd, Saisie, Execution };
    Etat etat = Etat::Sourd;
    std::string tampon;
    bool apresRetour = false;  // a line feed right after the carriage return is dropped
    Ns occupeJusqua = 0;
    SuiviLigne suivi;

    // The line being run.
    std::string texte;
    std::vector<Instruction> programme;
    size_t ip = 0;
    std::map<std::string, long> variables;
    std::vector<Boucle> boucles;
    Ns limite = 0;
    bool enCallm = false;
    bool aAppele = false;
    RapportBoot boot;
};

// One step of BASIC at the machine's present time. Returns the time at which BASIC next has
// something to do (the present time when it should be called again at once).
Ns PasBasic(Machine& m);

// Nothing to run: the firmware may use the machine.
bool BasicAuRepos(const Basic& b);

}  // namespace daisim

// The DAI firmware's use of the loader, emulated at its call boundary: a load puts the name in
// memory and calls the LOAD vector, then the RBLK vector once per block wanted, then EOT.
#pragma once

#include <deque>
#include <string>

#include "sim/cpu.h"
#include "sim/rapports.h"
#include "sim/temps.h"

namespace daisim {

struct Machine;

struct RequeteChargement {
    std::string type;  // one character; its code goes in B
    std::string nom;   // empty: the next file of that type
    int blocs = 1;
};

struct Micrologiciel {
    enum class Phase { Load, Blocs, Eot };
    std::deque<RequeteChargement> file;
    bool enCours = false;
    bool appelLance = false;
    Phase phase = Phase::Load;
    RequeteChargement requete;
    RapportChargement rapport;
    Registres entree;
    int bloc = 0;
    Ns debut = 0;
    Ns limite = 0;
    long debordementsAuDebut = 0;
};

void DemanderChargement(Machine& m, RequeteChargement r);
// Reads the bytes that an RBLK call took from the line as the loader does: the ACKs of the
// opening and of the request code, then length, its checksum, the data, the block checksum.
void RelireBloc(RapportBloc& b);
// One step of the firmware; returns when it next has something to do, as PasBasic does.
Ns PasMicrologiciel(Machine& m);
// A reset ends a load that was under way; it is reported as interrupted.
void InterrompreChargement(Machine& m);

}  // namespace daisim

// The control interface: one command a line on standard input.
//   reset                 the DAI's reset button
//   load TYPE NAME [N]    the firmware loads file NAME of type TYPE, asking for N blocks (1);
//                         "" for NAME asks for the next file of that type
//   send HEX...           the DAI sends these bytes on the line (41 42 0D, or 41420D)
//   save NAME             BASIC's SAVE "NAME" through the write vectors: the program text from
//                         TXTBGN, then the symbol table (type 0x30)
//   savea KIND ADDR1 ADDR2 NAME
//                         BASIC's SAVEA: the kind byte (reel 0x00, entier 0x10, chaine 0x20),
//                         then the array's data, memory ADDR1 to ADDR2 (hex, inclusive), type 0x32
//   w ADDR1 ADDR2 NAME    the utility W: memory ADDR1 to ADDR2 (hex, inclusive), type 0x31
//   poke ADDR HEX...      these bytes in memory from ADDR (hex), as a program would put them
//   unplug SECONDS        the cable is pulled, and plugged in again after that time
//   drop N                the N-th byte from the PC to reach the DAI from now on is lost, as by
//                         an overrun (the status register shows it)
//   garble N              the N-th byte that the DAI sends from now on reaches the PC inverted
//   overrun N             the N-th byte arrives with the overrun bit set, though none was lost
//   quit
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ecriture.h"
#include "sim/micrologiciel.h"

namespace daisim {

struct Machine;

// Every command, as the usage text and the start-up line show them.
inline constexpr const char* kListeCommandes =
    "reset | load TYPE NOM [BLOCS] | send HEX... | save NOM | savea GENRE ADR1 ADR2 NOM | w ADR1 ADR2 NOM | "
    "poke ADR HEX... | unplug SECONDES | "
    "drop N | overrun N | garble N | quit";

struct Commande {
    enum class Genre { Vide, Reset, Load, Send, Save, Poke, Unplug, Drop, Overrun, Garble, Quit, Invalide };
    Genre genre = Genre::Vide;
    RequeteChargement chargement;
    RequeteSauvegarde sauvegarde;
    uint16_t adresse = 0;  // poke
    std::vector<uint8_t> octets;
    double secondes = 0;
    int rang = 0;  // drop, overrun, garble
    std::string erreur;
};

Commande LireCommande(std::string_view ligne);

// Carries out the commands that concern the machine (reset, load, send, drop) and reports refused
// ones; unplug and quit are the program's.
void Appliquer(Machine& m, const Commande& c);

}  // namespace daisim

// The simulated DAI, in process: 64 KiB of RAM, the 8080, the serial interface at 0xFF00-0xFF06,
// the BASIC that takes the PC's typed input after a reset, and the firmware's load calls.
// Time is a parameter: Executer(m, microseconds) runs the machine that long, so a test with a
// fake clock steps it exactly and the daisim program drives it from the real clock.
//
//   Machine m;                                 // freshly reset
//   DeposerOctet(m, 32);                       // the PC writes a blank now
//   Executer(m, 2000);                         // 2 ms of DAI time
//   for (OctetDate o : PrendreEmis(m)) ...     // bytes the DAI sent
//   for (Evenement& e : PrendreEvenements(m)) ...
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/basic.h"
#include "sim/cpu.h"
#include "sim/ecriture.h"
#include "sim/ligne.h"
#include "sim/micrologiciel.h"
#include "sim/rapports.h"
#include "sim/temps.h"

namespace daisim {

// Model assumptions, not facts about the DAI: how long its BASIC takes over what it reads.
struct Parametres {
    Ns coutCaractere = Ms(20);  // per character typed into a line
    Ns coutIteration = Ms(40);  // per pass of a FOR loop
    Ns delai = Ms(30'000);      // bound on each command and each typed line, so nothing hangs
    // The DAI's keyboard and clock interrupts take the processor away from machine code for this
    // long every kPeriodeInterruption (daisim --interruptions); 0: not modelled.
    Ns interruption = 0;
    // Without --delai a load is bounded by what it carries: each byte the loader reads moves its
    // limit on by this much (the byte's turn of the dialogue, with room to spare), so that a large
    // file is not cut off while a silent line still ends the load. 0: the fixed `delai` alone.
    Ns parOctetCharge = 0;
};
inline constexpr Ns kPeriodeInterruption = Ms(16);

// Fixed places of the firmware that the loader and daisim's firmware model use.
inline constexpr uint16_t kControleSerie = 0x0296;   // non-zero: the PC's bytes are typed input
inline constexpr uint16_t kMotDisposition = 0x029D;  // read by the loader's installer
inline constexpr uint16_t kValeurDisposition = 0x0100;
inline constexpr uint16_t kRoutineFirmware = 0xDEB8;  // a RET here
// The firmware's character output, reached through its vector: a RET that daisim watches, A the
// character the DAI's screen shows.
inline constexpr uint16_t kVecteurCaractere = 0x02DD;
inline constexpr uint16_t kRoutineCaractere = 0xDEB0;
inline constexpr uint16_t kVecteurLoad = 0x02CF;
inline constexpr uint16_t kVecteurRblk = 0x02D2;
inline constexpr uint16_t kVecteurEot = 0x02D5;
// The firmware's stack, 0xF800-0xF8FF: calls push from its top, never into the user's RAM.
inline constexpr uint16_t kPile = 0xF900;
inline constexpr uint16_t kSentinelle = 0xFFF0;  // return address of every call from outside
inline constexpr uint16_t kTamponNom = 0x013E;   // where the firmware's W reads a name, below every loader
inline constexpr uint16_t kTamponBloc = 0x3000;

// A call of machine code from BASIC (CALLM) or from the firmware model (the vectors).
struct Appel {
    bool actif = false;
    bool termine = false;
    bool delaiDepasse = false;
    Ns limite = 0;
    Ns parOctet = 0;  // each byte read moves `limite` on by this much
    Registres sortie;
    std::vector<uint8_t> lus;   // bytes read from the receive register during the call
    std::vector<uint8_t> emis;  // bytes written to the transmit register during the call
    bool routineFirmwareAppelee = false;
    std::string ecran;  // what the call showed through the firmware's character output
    // What the call costs on the DAI (a streamed block's report): RAM writes outside the
    // firmware's stack page; when the last byte was taken from the receive register; the longest
    // gap between two reads of the status register (interrupts included), as it stood at the last
    // byte taken before a result; and the time from that byte to the first result byte ('0'-'3').
    long ecrits = 0;
    Ns dernierLu = -1;
    Ns dernierSondage = -1;
    Ns ecartSondage = 0;
    Ns ecartSondageRecu = 0;
    Ns avantResultat = -1;
};

struct Machine : Bus {
    explicit Machine(Parametres p = {});
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    uint8_t Lire(uint16_t adresse) override;
    void Ecrire(uint16_t adresse, uint8_t valeur) override;

    Parametres parametres;
    std::array<uint8_t, 65536> memoire{};
    Ligne ligne;
    Cpu cpu;
    Ns maintenant = 0;
    Ns prochaineInterruption = kPeriodeInterruption;
    Basic basic;
    Appel appel;
    Micrologiciel micro;
    Ecriture ecriture;
    std::vector<Evenement> evenements;
};

void Reinitialiser(Machine& m);  // the DAI's reset button: memory, BASIC and line start afresh
void Executer(Machine& m, int64_t microsecondes);
// The machine's own time.
Ns Maintenant(const Machine& m);
// The machine is doing something that the line or the clock will move on: whoever drives it
// should come back soon.
bool Occupee(const Machine& m);

// The PC writes a byte to the cable now.
void DeposerOctet(Machine& m, uint8_t octet);
// Bytes the DAI has sent so far, each with the time it has fully arrived at the PC.
std::vector<OctetDate> PrendreEmis(Machine& m);
std::vector<Evenement> PrendreEvenements(Machine& m);
// An event of the program around the machine (the cable pulled, plugged in), published in turn.
void Signaler(Machine& m, Evenement e);

// Starts a call of machine code at `adresse` with the given registers, bounded by `limite`; SP
// and the return address are the machine's own.
void DemarrerAppel(Machine& m, uint16_t adresse, Registres entree, Ns limite);
uint16_t LireMot(const Machine& m, uint16_t adresse);
void EcrireMot(Machine& m, uint16_t adresse, uint16_t valeur);

}  // namespace daisim

// The DAI's end of the serial cable, as its interface registers show it: one received byte and
// no FIFO. The PC's bytes cross the wire no faster than one per character time; one that arrives
// while the previous one is still unread overwrites it and counts as an overrun.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "sim/temps.h"

namespace daisim {

inline constexpr uint16_t kRegRecu = 0xFF00;
inline constexpr uint16_t kRegEtat = 0xFF03;
inline constexpr uint16_t kRegEmis = 0xFF06;
inline constexpr uint8_t kEtatOctetRecu = 0x08;
inline constexpr uint8_t kEtatEmetteurPret = 0x10;
// The overrun bit's place (0x02, beside 0x08 for a received byte) is taken from public emulator
// sources of the DAI's serial chip. Here it is set when a byte lands on one still unread (or is
// lost by injection) and cleared when the receive register is read.
inline constexpr uint8_t kEtatDebordement = 0x02;

struct OctetDate {
    uint8_t octet = 0;
    Ns t = 0;
};

struct Ligne {
    std::deque<OctetDate> cable;  // written by the PC, not yet across the wire
    Ns filLibre = 0;              // when the wire can start the next byte
    bool recuPlein = false;
    uint8_t recu = 0;
    Ns recuA = 0;  // arrival of the byte in the register
    long debordements = 0;
    bool debordement = false;  // the overrun bit
    long perteDans = 0;        // > 0: the byte that many arrivals ahead is lost (injected)
    long debordementDans = 0;  // > 0: that arrival sets the overrun bit but keeps its byte
    long faussageDans = 0;     // > 0: the DAI's byte that many sends ahead goes out inverted
    // Bytes are handed over as fast as they come (an emulator behind a pty): each one lands as
    // soon as the register is free, and the DAI's own bytes leave at once. No overrun then.
    bool sansCadence = false;
    Ns emetteurLibre = 0;         // when the DAI's transmitter can take the next byte
    std::vector<OctetDate> emis;  // sent by the DAI, for the PC
};

// The PC has written a byte at time t.
void DeposerDuPc(Ligne& l, uint8_t octet, Ns t);
// Brings across the wire every byte due by `maintenant`.
void AvancerLigne(Ligne& l, Ns maintenant);
// When the next byte will reach the register; -1 when none is on its way.
Ns ProchaineArrivee(const Ligne& l);
// The line's next event: a byte reaching the register, or one of the DAI's leaving the wire for
// the PC; -1 when nothing is under way. A program that drives the machine in real time wakes then.
Ns ProchainEvenement(const Ligne& l);

uint8_t Etat(const Ligne& l, Ns maintenant);
// The `n`-th byte to reach the register from now on is lost, as by an overrun: the register keeps
// what it held and the overrun bit is set (for the tests of the streamed block).
void InjecterPerte(Ligne& l, long n);
// The `n`-th byte to reach the register from now on arrives with the overrun bit set, as when
// an earlier byte was lost, though none was: the DAI must fail its block on the bit alone.
void InjecterDebordement(Ligne& l, long n);
// The `n`-th byte that the DAI sends from now on reaches the PC with every bit inverted, as by
// noise on the wire (for the tests of a block the PC must refuse).
void InjecterFaussage(Ligne& l, long n);
// Reading the receive register takes the byte (the status bits clear).
uint8_t PrendreRecu(Ligne& l);
// The DAI writes its transmit register. A byte written while the transmitter is busy goes out
// right after the one before it.
void Emettre(Ligne& l, uint8_t octet, Ns maintenant);

}  // namespace daisim

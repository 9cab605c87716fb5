// The serial line as the registers of an 8250-compatible UART. The real device (termios) and
// the test doubles both offer exactly these operations; callers address registers by their
// offset from the UART's base.
#pragma once

#include <cstdint>

namespace plat {

inline constexpr int kRegDonnees = 0;        // RBR on read, THR on write
inline constexpr int kRegInterruptions = 1;  // IER
inline constexpr int kRegModem = 4;          // MCR
inline constexpr int kRegEtatLigne = 5;      // LSR

inline constexpr uint8_t kLsrOctetRecu = 0x01;
inline constexpr uint8_t kLsrEmetteurVide = 0x20;

inline constexpr uint8_t kMcrDTR = 0x01;
inline constexpr uint8_t kMcrRTS = 0x02;

struct Uart {
    virtual ~Uart() = default;
    // Reading the data register takes the waiting byte; reading it with none waiting gives 0.
    virtual uint8_t Lire(int registre) = 0;
    virtual void Ecrire(int registre, uint8_t valeur) = 0;
    // Descriptor to wait on for received bytes, or -1 when there is none (test doubles).
    virtual int Descripteur() const { return -1; }
    // How many times the line was lost and taken back. An exchange that spans a change has lost
    // its peer: whatever the DAI was in the middle of did not survive the cable being pulled.
    virtual unsigned Reprises() const { return 0; }
    // Drops the received bytes that wait (stale bytes of an adapter's buffers), so that what
    // comes next starts clean.
    virtual void Vider() {}
    // Drops what the program wrote that has not yet left on the line (a block the peer has
    // already given up), so that it does not keep flowing into whatever the peer does next.
    virtual void ViderSortie() {}
    // The servicing pass, with the program's clock: a line with timed work (reopening a lost
    // device, writing out a trace) does it here. Returns the seconds until it wants the next
    // pass, or a negative value when it has nothing pending.
    virtual double Entretenir(double /*maintenant*/) { return -1.0; }
};

}  // namespace plat

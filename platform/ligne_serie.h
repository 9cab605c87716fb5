// The serial line to the DAI on a termios device, offered as the registers of the PC's UART:
// raw 9600 baud 8N1, no flow control, modem lines ignored (CLOCAL), never blocking.
// The kernel's receive buffer stands in for the UART's one-byte data register, so nothing is lost
// while the program does something else; one byte is read ahead to answer "a byte waits".
// A device that hangs up or fails (a USB adapter unplugged) is closed at once; while it is out,
// the line receives nothing and what is written to it is dropped, as on a pulled cable, and the
// servicing pass (Entretenir) tries its path again every kIntervalleReprise seconds until it
// comes back. Nothing waits inside a register read: whatever runs goes on running meanwhile.
#pragma once

#ifndef _WIN32
#include <termios.h>
#endif

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/uart.h"
#include "platform/latence_usb.h"

namespace plat {

// How often the path of a lost device is tried again, in seconds of the program's clock.
inline constexpr double kIntervalleReprise = 0.5;

// What the line tells the program about its device (LigneSerie::surEvenement).
enum class EvenementLigne {
    Perdue,    // just lost, from the servicing pass; the message says so
    Absente,   // every servicing pass while it is out
    Retablie,  // open again on its path, with its settings and modem lines
};

struct LigneSerie : Uart {
    int fd = -1;
    std::string chemin;
    bool reglagesSauves = false;
#ifdef _WIN32
    // The COM port's handle, its old settings and the overlapped reads and writes (ligne_serie_win32).
    std::shared_ptr<struct PortWin32> win32;
#else
    termios anciens{};
#endif
    int lu = -1;        // byte read ahead from the device, waiting in the "data register"
    int aEmettre = -1;  // byte in the "holding register" that the kernel had no room for yet
    uint8_t modem = 0;
    uint8_t interruptions = 0;
    // The modem lines (TIOCM_DTR, TIOCM_RTS) last asked of the kernel on the open device, whether
    // it could show them or not: a pseudo-terminal has none, so this is what a test reads back.
    int modemDemande = 0;
    LatenceUsb latence;
    unsigned reprises = 0;  // times the device came back after a loss
    bool perdue = false;    // the device is out; its path is tried again from the servicing pass
    bool perteAnnoncee = false;
    double prochainEssai = -1.0;  // program clock; negative: not yet scheduled
    std::string messagePerte;     // French (code page 437)
    // Told of a loss and of the return, from the servicing pass (never from inside a register
    // read). Without it, a loss ends the run with the message.
    std::function<void(LigneSerie&, EvenementLigne)> surEvenement;

    uint8_t Lire(int registre) override;
    void Ecrire(int registre, uint8_t valeur) override;
    int Descripteur() const override { return fd; }
    unsigned Reprises() const override { return reprises; }
    void Vider() override;
    void ViderSortie() override;
    double Entretenir(double maintenant) override;
    bool OctetEnAttente() const { return lu >= 0; }
};

enum class EtapeOuverture { Ouverture, PasUnTerminal, Verrou, Reglage };

// Opens and sets up the device. Returns "" or the French message (code page 437) to show.
std::string OuvrirLigneSerie(LigneSerie& ligne, const std::string& chemin);
// Opens the same device again after a loss, with the same settings, lock and modem lines (DTR,
// RTS); counts a reprise. Returns "" or the French message (code page 437) of the failure.
// The servicing pass calls it on its own; it is here for the tests.
std::string RouvrirLigneSerie(LigneSerie& ligne);
// Gives the device its old settings back, unlocks and closes it. Safe to call twice.
void FermerLigneSerie(LigneSerie& ligne);
// The message for a device that could not be set up at `etape`, with the system error `err` (an
// errno; on Windows, what GetLastError gave).
std::string MessageOuverture(const std::string& chemin, EtapeOuverture etape, int err);

// Between the line's logic (ligne_serie.cpp) and the system calls under it (ligne_serie_posix.cpp,
// ligne_serie_win32.cpp).
namespace systeme {
// From the back end:
// One byte from the device into `lu`, when it has one; a failing device is lost (Perdue).
void Recevoir(LigneSerie& ligne);
// Hands a byte to the device, waiting for room behind one still held in `aEmettre`; dropped
// while the device is out.
void Emettre(LigneSerie& ligne, uint8_t octet);
// Tries again the byte held in `aEmettre`.
void VidangerRegistreEmission(LigneSerie& ligne);
// Raises and lowers DTR and RTS (kMcrDTR, kMcrRTS) from `avant` to `apres`; sets modemDemande.
void AppliquerModem(LigneSerie& ligne, uint8_t avant, uint8_t apres);
// The modem lines as the device has them just after it opened.
extern const uint8_t kModemALOuverture;
// Opens, locks and sets up `chemin` (through Echouer on failure).
std::string OuvrirPeripherique(LigneSerie& ligne, const std::string& chemin);
// Gives the device its settings back and closes it, if it is open.
void FermerPeripherique(LigneSerie& ligne);
// Drops what the device holds received (`entree`) or still to send.
void ViderPeripherique(LigneSerie& ligne, bool entree);
// From the logic, for the back ends:
// The device failed while in use; `cause` is the French reason (code page 437).
void Perdue(LigneSerie& ligne, const std::string& cause);
// Closes the device that failed to open at `etape`, and gives MessageOuverture's text.
std::string Echouer(LigneSerie& ligne, const std::string& chemin, EtapeOuverture etape, int err);
}  // namespace systeme

}  // namespace plat

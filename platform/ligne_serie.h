// The serial line to the DAI on a termios device, offered as the registers of the PC's UART:
// raw 9600 baud 8N1, no flow control, modem lines ignored (CLOCAL), never blocking.
// The kernel's receive buffer stands in for the UART's one-byte data register, so nothing is lost
// while the program does something else; one byte is read ahead to answer "a byte waits".
// A device that hangs up or fails (a USB adapter unplugged) is closed at once; while it is out,
// the line receives nothing and what is written to it is dropped, as on a pulled cable.
#pragma once

#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/uart.h"

namespace plat {

struct LigneSerie : Uart {
    int fd = -1;
    std::string chemin;
    bool reglagesSauves = false;
    termios anciens{};
    int lu = -1;         // byte read ahead from the device, waiting in the "data register"
    int aEmettre = -1;   // byte in the "holding register" that the kernel had no room for yet
    uint8_t modem = 0;
    uint8_t interruptions = 0;
    unsigned reprises = 0;  // times the device came back after a loss
    // Runs when the device is lost, after it was closed, with the French message (code page 437)
    // saying so. A program that can wait for the device installs its wait here: it returns once
    // RouvrirLigneSerie has succeeded, or ends the run. Without one, the loss ends the run.
    std::function<void(LigneSerie&, const std::string& message)> surPerte;

    uint8_t Lire(int registre) override;
    void Ecrire(int registre, uint8_t valeur) override;
    int Descripteur() const override { return fd; }
    unsigned Reprises() const override { return reprises; }
    bool OctetEnAttente() const { return lu >= 0; }
};

enum class EtapeOuverture { Ouverture, PasUnTerminal, Verrou, Reglage };

// Opens and sets up the device. Returns "" or the French message (code page 437) to show.
std::string OuvrirLigneSerie(LigneSerie& ligne, const std::string& chemin);
// Opens the same device again after a loss, with the same settings, lock and modem lines (DTR,
// RTS); counts a reprise. Returns "" or the French message (code page 437) of the failure.
std::string RouvrirLigneSerie(LigneSerie& ligne);
// Gives the device its old settings back, unlocks and closes it. Safe to call twice.
void FermerLigneSerie(LigneSerie& ligne);
// The message for a device that could not be set up at `etape`, with the system error `err`.
std::string MessageOuverture(const std::string& chemin, EtapeOuverture etape, int err);

}  // namespace plat

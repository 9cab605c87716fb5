// The serial line to the DAI on a termios device, offered as the registers of the PC's UART:
// raw 9600 baud 8N1, no flow control, modem lines ignored (CLOCAL), never blocking.
// The kernel's receive buffer stands in for the UART's one-byte data register, so nothing is lost
// while the program does something else; one byte is read ahead to answer "a byte waits".
#pragma once

#include <termios.h>

#include <cstdint>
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

    uint8_t Lire(int registre) override;
    void Ecrire(int registre, uint8_t valeur) override;
    int Descripteur() const override { return fd; }
    bool OctetEnAttente() const { return lu >= 0; }
};

enum class EtapeOuverture { Ouverture, PasUnTerminal, Verrou, Reglage };

// Opens and sets up the device. Returns "" or the French message (code page 437) to show.
std::string OuvrirLigneSerie(LigneSerie& ligne, const std::string& chemin);
// Gives the device its old settings back, unlocks and closes it. Safe to call twice.
void FermerLigneSerie(LigneSerie& ligne);
// The message for a device that could not be set up at `etape`, with the system error `err`.
std::string MessageOuverture(const std::string& chemin, EtapeOuverture etape, int err);

}  // namespace plat

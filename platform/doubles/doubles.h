// In-memory stand-ins for the devices, for tests: a UART fed with scripted bytes, a clock that
// moves only when asked, and a keyboard that hands out scripted keys.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/clavier.h"
#include "base/horloge.h"
#include "base/uart.h"

namespace plat {

struct FakeUart : Uart {
    std::deque<uint8_t> arrivee;  // bytes the peer has sent, not yet read
    std::vector<uint8_t> envoye;  // every byte written to the data register
    uint8_t modem = 0;
    uint8_t interruptions = 0xFF;
    long lecturesEtat = 0;         // reads of the line-status register (the program's steps)
    long limiteEtat = 20'000'000;  // a test that waits for ever fails instead of hanging
    // Called after each byte written: a scripted peer answers by pushing into `arrivee`.
    std::function<void(FakeUart&, uint8_t)> surEnvoi;
    // Called before each read of the line status, with the number of reads so far.
    std::function<void(FakeUart&, long)> surEtat;
    // Set once the scripted stream is all in `arrivee`: when it has been read, the keyboard gives
    // Escape, as the operator of a peer gone silent would, so that every wait finds its way out.
    bool finDuFlux = false;
    unsigned reprises = 0;  // a test that plays a lost and regained line counts it up

    unsigned Reprises() const override { return reprises; }
    long sortiesVidees = 0;  // calls of ViderSortie
    void ViderSortie() override { ++sortiesVidees; }

    uint8_t Lire(int registre) override;
    void Ecrire(int registre, uint8_t valeur) override;
    void Recevoir(std::initializer_list<uint8_t> octets) { arrivee.insert(arrivee.end(), octets); }
};

struct FakeHorloge : Horloge {
    double t = 36000.0;             // seconds since midnight
    double HeureDuJour() override;  // t, stepped to the tick
    double Monotone() override { return t; }
    void Attendre(double secondes, bool) override { t += secondes; }
    double AvantPasSuivant() override;
    void Avancer(double secondes) { t += secondes; }
};

struct FakeClavier : SourceClavier {
    std::deque<std::string> touches;
    long lectures = 0;
    // Called before each read with the number of reads so far: scripts keys "at step N".
    std::function<void(FakeClavier&, long)> avantLecture;
    // The line whose `finDuFlux` turns an empty keyboard into Escape (every other read, so that
    // a loop that takes keys until none is waiting still ends).
    const FakeUart* ligne = nullptr;
    std::optional<std::string> Lire() override;
    bool echapDonne = false;
    void Taper(const std::string& texte) {
        for (char c : texte)
            touches.emplace_back(1, c);
    }
};

// Installs fresh doubles into the platform; keeps them alive until the next call.
struct Doubles {
    FakeUart uart;
    FakeHorloge horloge;
    FakeClavier clavier;
};
Doubles& InstallerDoubles();

}  // namespace plat

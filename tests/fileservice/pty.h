// A pseudo-terminal standing in for the serial cable: the program's own serial line, clock and
// terminal keyboard on the slave side, the DAI on the master side in a thread of its own, and a
// pipe as the terminal that another thread presses keys on.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/clavier_terminal.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"
#include "platform/runtime.h"
#include "tests/commun/pty.h"
#include "tests/fileservice/pair_dai.h"

namespace essai {

inline void EcrireTout(int fd, const uint8_t* octets, size_t n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, octets, n);
        if (k > 0) {
            octets += k;
            n -= static_cast<size_t>(k);
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
}

// The platform on a pty, with the DAI peer answering in its own thread. Past the time limit the
// peer presses Escape again and again, so that a service that waits for ever ends instead of
// hanging the test; `horsDelai` tells it happened.
struct BancPty {
    Pty pty{true};
    plat::LigneSerie ligne;
    int tube[2] = {-1, -1};
    std::unique_ptr<plat::ClavierTerminal> clavier;
    plat::HorlogeReelle horloge;
    std::thread fil;
    std::atomic<bool> arret{false};
    std::atomic<bool> horsDelai{false};

    BancPty() {
        const std::string erreur = plat::OuvrirLigneSerie(ligne, ::ptsname(pty.maitre));
        if (!erreur.empty()) throw std::runtime_error(erreur);
        if (::pipe(tube) != 0) throw std::runtime_error("pipe");
        clavier = std::make_unique<plat::ClavierTerminal>(tube[0], plat::SecondesMonotones);
        horloge.ligne = &ligne;
        horloge.clavier = clavier.get();
    }

    void Installer() {
        plat::Plateforme& p = plat::ReinitialiserPlateforme();
        p.uart = &ligne;
        p.horloge = &horloge;
        p.clavier = clavier.get();
    }

    void Appuyer(char c) { EcrireTout(tube[1], reinterpret_cast<const uint8_t*>(&c), 1); }

    void Lancer(PairDAI& pair, double limite = 20.0) {
        arret = false;
        pair.appuyerEchap = [this] { Appuyer(plat::kEchap); };
        fil = std::thread([this, &pair, limite] {
            const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(limite);
            const std::vector<uint8_t> debut = pair.Demarrer();
            EcrireTout(pty.maitre, debut.data(), debut.size());
            uint8_t tampon[4096];
            while (!arret.load()) {
                pollfd p{pty.maitre, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    const ssize_t n = ::read(pty.maitre, tampon, sizeof tampon);
                    for (ssize_t i = 0; i < n; ++i) {
                        const std::vector<uint8_t> reponse = pair.Recevoir(tampon[i]);
                        EcrireTout(pty.maitre, reponse.data(), reponse.size());
                    }
                }
                if (std::chrono::steady_clock::now() > fin) {
                    horsDelai = true;
                    Appuyer(plat::kEchap);
                }
            }
        });
    }

    void Arreter() {
        arret = true;
        if (fil.joinable()) fil.join();
    }
    ~BancPty() {
        Arreter();
        plat::FermerLigneSerie(ligne);
        ::close(tube[0]);
        ::close(tube[1]);
    }
};

}  // namespace essai

// A pseudo-terminal standing in for the serial cable: the program's UART on the slave side in
// raw mode, the DAI on the master side in a thread of its own; a real clock and a keyboard that
// another thread can press keys on.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime.h"
#include "tests/fileservice/pair_dai.h"

namespace essai {

struct Pty {
    int maitre = -1;
    int esclave = -1;
    Pty() {
        maitre = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (maitre < 0 || ::grantpt(maitre) != 0 || ::unlockpt(maitre) != 0) throw std::runtime_error("pty");
        esclave = ::open(::ptsname(maitre), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (esclave < 0) throw std::runtime_error("pty esclave");
        termios t{};
        ::tcgetattr(esclave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(esclave, TCSANOW, &t);
    }
    ~Pty() {
        ::close(esclave);
        ::close(maitre);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
};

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

// The UART registers over the slave side: a received byte is held from the status read that saw
// it until the data register is read, as in the chip.
struct UartPty : plat::Uart {
    int fd;
    std::optional<uint8_t> retenu;
    uint8_t modem = 0;
    explicit UartPty(int descripteur) : fd(descripteur) {}
    void Prendre() {
        uint8_t o;
        if (!retenu && ::read(fd, &o, 1) == 1) retenu = o;
    }
    uint8_t Lire(int registre) override {
        switch (registre) {
            case plat::kRegEtatLigne:
                Prendre();
                return static_cast<uint8_t>(plat::kLsrEmetteurVide | (retenu ? plat::kLsrOctetRecu : 0));
            case plat::kRegDonnees: {
                Prendre();
                const uint8_t o = retenu.value_or(0);
                retenu.reset();
                return o;
            }
            case plat::kRegModem: return modem;
            default: return 0;
        }
    }
    void Ecrire(int registre, uint8_t valeur) override {
        if (registre == plat::kRegDonnees) EcrireTout(fd, &valeur, 1);
        if (registre == plat::kRegModem) modem = valeur;
    }
    int Descripteur() const override { return fd; }
};

// Keys pressed from another thread; the count spares a system call per keyboard read.
struct ClavierTube : plat::SourceClavier {
    int tube[2] = {-1, -1};
    std::atomic<int> enAttente{0};
    ClavierTube() {
        if (::pipe(tube) != 0) throw std::runtime_error("pipe");
        ::fcntl(tube[0], F_SETFL, O_NONBLOCK);
    }
    ~ClavierTube() {
        ::close(tube[0]);
        ::close(tube[1]);
    }
    void Appuyer(char c) {
        enAttente.fetch_add(1);
        EcrireTout(tube[1], reinterpret_cast<const uint8_t*>(&c), 1);
    }
    std::optional<std::string> Lire() override {
        if (enAttente.load() == 0) return std::nullopt;
        char c;
        if (::read(tube[0], &c, 1) != 1) return std::nullopt;
        enAttente.fetch_sub(1);
        return std::string(1, c);
    }
    int Descripteur() const override { return tube[0]; }
};

struct HorlogeReelle : plat::Horloge {
    std::chrono::steady_clock::time_point debut = std::chrono::steady_clock::now();
    double Monotone() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    }
    double HeureDuJour() override { return std::floor(Monotone() / plat::kDureePas) * plat::kDureePas; }
    void Attendre(double secondes, bool reveilLigne) override {
        std::vector<pollfd> fds;
        const plat::Plateforme& p = plat::P();
        if (reveilLigne && p.uart && p.uart->Descripteur() >= 0) fds.push_back({p.uart->Descripteur(), POLLIN, 0});
        if (p.clavier && p.clavier->Descripteur() >= 0) fds.push_back({p.clavier->Descripteur(), POLLIN, 0});
        ::poll(fds.data(), fds.size(), static_cast<int>(std::ceil(secondes * 1000.0)));
    }
};

// The platform on a pty, with the DAI peer answering in its own thread. Past the time limit the
// peer presses Escape again and again, so that a service that waits for ever ends instead of
// hanging the test; `horsDelai` tells it happened.
struct BancPty {
    Pty pty;
    UartPty uart{pty.esclave};
    HorlogeReelle horloge;
    ClavierTube clavier;
    std::thread fil;
    std::atomic<bool> arret{false};
    std::atomic<bool> horsDelai{false};

    void Installer() {
        plat::Plateforme& p = plat::ReinitialiserPlateforme();
        p.uart = &uart;
        p.horloge = &horloge;
        p.clavier = &clavier;
    }

    void Lancer(PairDAI& pair, double limite = 20.0) {
        arret = false;
        pair.appuyerEchap = [this] { clavier.Appuyer(plat::kEchap); };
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
                    clavier.Appuyer(plat::kEchap);
                }
            }
        });
    }

    void Arreter() {
        arret = true;
        if (fil.joinable()) fil.join();
    }
    ~BancPty() { Arreter(); }
};

}  // namespace essai

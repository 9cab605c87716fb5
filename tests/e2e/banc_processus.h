// kestran's code and the simulated DAI in one process: the cable and the fake clock between them.
#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <stdexcept>
#include <vector>

#include "base/horloge.h"
#include "base/uart.h"
#include "sim/machine.h"

namespace e2e {

inline constexpr double kDebut = 36000.0;  // the PC's time of day when the run starts

// The cable and the clock between kestran and the machine.
struct Banc {
    daisim::Machine m;
    std::deque<uint8_t> versPc;
    std::vector<daisim::Evenement> rapports;
    double t = kDebut;
    unsigned reprises = 0;  // the cable pulled and put back: the PC's line says so

    // At least a microsecond: a wait for the next tick must always move the clock.
    void Avancer(double secondes) {
        const auto us = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(secondes * 1e6)));
        daisim::Executer(m, us);
        t += static_cast<double>(us) / 1e6;
        for (const daisim::OctetDate& o : daisim::PrendreEmis(m))
            versPc.push_back(o.octet);
        for (daisim::Evenement& e : daisim::PrendreEvenements(m))
            rapports.push_back(std::move(e));
    }
    template <class T>
    std::vector<T> De() const {
        std::vector<T> r;
        for (const auto& e : rapports) {
            if (const T* x = std::get_if<T>(&e)) r.push_back(*x);
        }
        return r;
    }
};

struct UartBanc : plat::Uart {
    Banc& b;
    explicit UartBanc(Banc& banc) : b(banc) {}
    uint8_t Lire(int registre) override {
        if (registre == plat::kRegEtatLigne) {
            return static_cast<uint8_t>(plat::kLsrEmetteurVide | (b.versPc.empty() ? 0 : plat::kLsrOctetRecu));
        }
        if (registre != plat::kRegDonnees || b.versPc.empty()) return 0;
        const uint8_t o = b.versPc.front();
        b.versPc.pop_front();
        return o;
    }
    void Ecrire(int registre, uint8_t valeur) override {
        if (registre == plat::kRegDonnees) daisim::DeposerOctet(b.m, valeur);
    }
    unsigned Reprises() const override { return b.reprises; }
    // What the PC wrote and the wire has not yet carried goes, as from a real line's buffers.
    void ViderSortie() override { b.m.ligne.cable.clear(); }
};

struct HorlogeBanc : plat::Horloge {
    Banc& b;
    explicit HorlogeBanc(Banc& banc) : b(banc) {}
    double HeureDuJour() override { return std::floor(b.t / plat::kDureePas) * plat::kDureePas; }
    double Monotone() override { return b.t; }
    void Attendre(double secondes, bool reveilLigne) override {
        // Some of kestran's waits have no way out (the ACK of a block): a run gone wrong ends here.
        if (b.t > kDebut + 300) throw std::runtime_error("banc : plus de 300 s de temps simulé");
        // In slices of 0.2 ms, so that a byte from the DAI wakes the wait as a real one would.
        for (double fait = 0; fait < secondes; fait += 0.0002) {
            b.Avancer(std::min(0.0002, secondes - fait));
            if (reveilLigne && !b.versPc.empty()) return;
        }
    }
    double AvantPasSuivant() override {
        return (std::floor(b.t / plat::kDureePas) + 1.0) * plat::kDureePas - b.t + 1e-6;
    }
};

}  // namespace e2e

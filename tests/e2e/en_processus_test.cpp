// kestran's own code and the simulated DAI in one process, on one fake clock: the same boot and
// load as through the binaries, in a fraction of a second and with exact timing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <stdexcept>

#include "host/console/session.h"
#include "sim/machine.h"
#include "sim/hex.h"
#include "sim/magasin.h"
#include "tests/e2e/systeme.h"

namespace e2e {
namespace {

constexpr double kDebut = 36000.0;  // the PC's time of day when the run starts

// The cable and the clock between kestran and the machine.
struct Banc {
    daisim::Machine m;
    std::deque<uint8_t> versPc;
    std::vector<daisim::Evenement> rapports;
    double t = kDebut;

    // At least a microsecond: a wait for the next tick must always move the clock.
    void Avancer(double secondes) {
        const auto us = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(secondes * 1e6)));
        daisim::Executer(m, us);
        t += static_cast<double>(us) / 1e6;
        for (const daisim::OctetDate& o : daisim::PrendreEmis(m)) versPc.push_back(o.octet);
        for (daisim::Evenement& e : daisim::PrendreEvenements(m)) rapports.push_back(std::move(e));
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

// The operator: r, b, then g once the DAI reports its boot, a load, then Escape to leave.
struct OperateurBanc : plat::SourceClavier {
    Banc& b;
    int etape = 0;
    double prochain = kDebut + 0.5;
    explicit OperateurBanc(Banc& banc) : b(banc) {}
    std::optional<std::string> Lire() override {
        if (b.t < prochain) return std::nullopt;
        if (b.t > kDebut + 120) return plat::kToucheEchap;  // a run gone wrong still ends
        prochain = b.t + 0.3;
        switch (etape) {
            case 0: ++etape; return "r";
            case 1: ++etape; return "b";
            case 2:
                if (b.De<daisim::RapportBoot>().empty()) return std::nullopt;
                ++etape;
                return "g";
            case 3:
                ++etape;
                daisim::DemanderChargement(b.m, {"1", "DAMIER", 2});
                return std::nullopt;
            case 4:
                if (b.De<daisim::RapportChargement>().empty()) return std::nullopt;
                ++etape;
                return plat::kToucheEchap;  // leaves the file service
            default:
                return plat::kToucheEchap;  // then the program
        }
    }
};

TEST(EnProcessus, KestranBooteLeDaiPuisLuiSertUnFichier) {
    char modele[] = "/tmp/daisim-banc-XXXXXX";
    ASSERT_TRUE(mkdtemp(modele));
    const std::filesystem::path dossier = modele;
    ASSERT_EQ(daisim::EcrireMagasin(dossier, daisim::MagasinDemo()), "");
    const auto ici = std::filesystem::current_path();
    std::filesystem::current_path(dossier);  // kestran finds TOC and its data files here

    Banc banc;
    UartBanc uart(banc);
    HorlogeBanc horloge(banc);
    OperateurBanc operateur(banc);
    plat::Pieces pieces;
    pieces.uart = &uart;
    pieces.horloge = &horloge;
    pieces.clavier = &operateur;
    const con::FinKestran fin = con::ExecuterKestran(pieces);
    std::filesystem::current_path(ici);

    EXPECT_EQ(fin.code, 0) << fin.message;
    const auto boots = banc.De<daisim::RapportBoot>();
    ASSERT_EQ(boots.size(), 1u);
    EXPECT_TRUE(boots[0].verifie) << boots[0].raison;
    EXPECT_EQ(boots[0].debordements, 0);
    EXPECT_GE(boots[0].ecartMinFrappeMs, 40);
    EXPECT_GE(boots[0].ecartMinPremierEtageMs, 80);
    const auto charges = banc.De<daisim::RapportChargement>();
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_TRUE(charges[0].reussi) << charges[0].erreur;
    std::vector<std::string> recus;
    for (const auto& bloc : charges[0].blocs) recus.push_back(daisim::HexOctets(bloc.octets));
    EXPECT_EQ(recus, BlocsDuFichier(dossier / "00002"));
    std::filesystem::remove_all(dossier);
}

}  // namespace
}  // namespace e2e

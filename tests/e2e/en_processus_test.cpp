// kestran's own code and the simulated DAI in one process, on one fake clock: the same boot and
// load as through the binaries, in a fraction of a second and with exact timing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <stdexcept>

#include "host/console/session.h"
#include "sim/hex.h"
#include "sim/machine.h"
#include "sim/magasin.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/e2e/banc_processus.h"
#include "tests/e2e/systeme.h"

namespace e2e {
namespace {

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
                daisim::DemanderChargement(b.m, {"0", "DAMIER", 2});
                return std::nullopt;
            case 4:
                if (b.De<daisim::RapportChargement>().empty()) return std::nullopt;
                ++etape;
                return plat::kToucheEchap;       // leaves the file service
            default: return plat::kToucheEchap;  // then the program
        }
    }
};

TEST(EnProcessus, KestranBooteLeDaiPuisLuiSertUnFichier) {
    const std::filesystem::path dossier = essai::CreerDossierTemporaire("daisim-banc");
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
    for (const auto& bloc : charges[0].blocs)
        recus.push_back(daisim::HexOctets(bloc.octets));
    EXPECT_EQ(recus, BlocsDuFichier(dossier / "00002"));
    std::filesystem::remove_all(dossier);
}

}  // namespace
}  // namespace e2e

// kestran --rapide and daisim as programs: the fast loader booted over the pseudo-terminal, a
// byte dropped by daisim in the middle of a streamed block, kestran's filler, and the load again.
#include <gtest/gtest.h>

#include "tests/e2e/systeme.h"

namespace e2e {
namespace {

TEST(RapideE2e, UnOctetPerduPuisLaRepriseDuChargement) {
    Systeme s;
    s.optionsKestran = {"--rapide"};
    const std::string erreur = s.Demarrer(daisim::MagasinDemo());
    if (erreur == "tmux absent") GTEST_SKIP() << erreur;
    ASSERT_EQ(erreur, "");
    ASSERT_EQ(s.ServirApresBoot("B"), "");

    // From kestran to the DAI: LOAD's two ACKs; the first block's two ACKs, its 30 bytes and the
    // ACK to SI; the second block's two ACKs and 3 length bytes; then data byte 150 of 300.
    s.Commande("drop " + std::to_string(2 + 33 + 2 + 3 + 150));
    ASSERT_TRUE(s.Attendre("commande", 5));
    s.Commande("load 1 DAMIER 2");
    auto c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_FALSE((*c)["reussi"].b);
    EXPECT_EQ((*c)["debordements"].n, 1);
    ASSERT_EQ((*c)["blocs"].size(), 2u);
    EXPECT_FALSE((*c)["blocs"][1]["reussi"].b);
    EXPECT_EQ((*c)["blocs"][1]["a"].s, "0x02");
    EXPECT_TRUE(AttendreTexte(s.tmux, "bloc rapide incomplet", 5)) << Ecran(s.tmux);

    s.Commande("load 1 DAMIER 2");
    c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s;
    EXPECT_EQ((*c)["debordements"].n, 0);
    EXPECT_EQ(OctetsRecus(*c), BlocsDuFichier(s.dossier + "/00002"));

    s.Touche("Escape");
    s.Touche("Escape");
    const auto fin = s.FinKestran(10);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 0) << s.Lire("kestran.err");
}

}  // namespace
}  // namespace e2e

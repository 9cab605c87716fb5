// kestran --rapide and daisim as programs: the fast loader booted over the pseudo-terminal, a
// byte dropped by daisim in the middle of a streamed block, kestran's filler, and the load again.
#include <gtest/gtest.h>

#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

// From kestran to the DAI: LOAD's two ACKs, the block's two ACKs, then the length's high byte.
// Without it the DAI reads a length checksum that cannot match, and fails the block at once.
void ChargerGrosSansSonOctetDeLongueur(Systeme& s) {
    s.Commande("drop 5");
    ASSERT_TRUE(s.Attendre("commande", 5));
    s.Commande("load 1 GROS 1");
    const auto c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_FALSE((*c)["reussi"].b);
    ASSERT_EQ((*c)["blocs"].size(), 1u);
    EXPECT_FALSE((*c)["blocs"][0]["reussi"].b);
    EXPECT_FALSE((*c)["blocs"][0]["checksum_longueur_ok"].b);
    EXPECT_EQ((*c)["blocs"][0]["resultat"].s, "1");
    EXPECT_EQ((*c)["erreur"].s, "bloc 1 refusé (checksum de la longueur)");
}

void ChargerGrosEntier(Systeme& s, const std::string& quand) {
    ChargerEtComparer(s, "load 1 GROS 1", "00004", 40, quand);
}

TEST(RapideE2e, UnOctetPerduPuisLaRepriseDuChargement) {
    Systeme s;
    s.optionsKestran = {"--rapide"};
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    ASSERT_EQ(s.ServirApresBoot("B"), "");

    // From kestran to the DAI: LOAD's two ACKs; the first block's two ACKs, its 30 bytes and the
    // ACK to SI; the second block's two ACKs and 3 length bytes; then data byte 150 of 300.
    s.Commande("drop " + std::to_string(2 + 33 + 2 + 3 + 150));
    ASSERT_TRUE(s.Attendre("commande", 5));
    s.Commande("load 0 DAMIER 2");
    auto c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_FALSE((*c)["reussi"].b);
    EXPECT_EQ((*c)["debordements"].n, 1);
    ASSERT_EQ((*c)["blocs"].size(), 2u);
    EXPECT_FALSE((*c)["blocs"][1]["reussi"].b);
    EXPECT_EQ((*c)["blocs"][1]["a"].s, "0x02");
    EXPECT_TRUE(AttendreTexte(s.tmux, "bloc rapide incomplet", 5)) << Ecran(s.tmux);

    c = ChargerEtComparer(s, "load 0 DAMIER 2", "00002");
    ASSERT_TRUE(c);
    EXPECT_EQ((*c)["debordements"].n, 0);

    s.Touche("Escape");
    s.Touche("Escape");
    QuitterAvecZero(s, 10);
}

// A block refused by kestran (no file open: the length 0 0 and a checksum that cannot match):
// the DAI fails it at its length and waits for the line to fall quiet before its SI, so that no
// byte of the refusal is taken for the ACK of that SI, also behind an adapter that hands the
// PC's bytes over 16 ms late. The next load is served.
TEST(RapideE2e, ApresUnBlocRefuseLeChargementSuivantEstServiAussiDerriereUnAdaptateur) {
    for (const char* latence : {"0", "16"}) {
        SCOPED_TRACE(std::string("latence ") + latence);
        Systeme s;
        s.optionsKestran = {"--rapide"};
        s.optionsDaisim = {"--latence", latence};
        if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
        ASSERT_EQ(s.ServirApresBoot("b"), "");
        s.Commande("load 1 ABSENT");
        auto c = s.Attendre("chargement", 30);
        ASSERT_TRUE(c) << Ecran(s.tmux);
        EXPECT_FALSE((*c)["reussi"].b);
        EXPECT_TRUE(AttendreTexte(s.tmux, "Aucun fichier ouvert : bloc refusé au DAI", 5)) << Ecran(s.tmux);
        s.Commande("load 0 BONJOUR");
        c = s.Attendre("chargement", 30);
        ASSERT_TRUE(c) << Ecran(s.tmux);
        EXPECT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s << "\n" << Ecran(s.tmux);
        EXPECT_EQ(Ecran(s.tmux).find("CAS NON PREVU"), std::string::npos) << Ecran(s.tmux);
        s.Touche("Escape");
    }
}

// The DAI fails a block almost at its start while kestran has written all of it: the rest must
// not reach the line. Behind it, the next load would get about 10 KB of stale data before its
// own ACKs, and BASIC after a reset would take them as typed lines and spoil the boot.
TEST(RapideE2e, UnOctetDeLongueurPerduNeLaissePasLeBlocSurLaLigne) {
    Systeme s;
    s.optionsKestran = {"--rapide"};
    // About 10.4 s on the line, so that what kestran wrote of it and the line did not carry would
    // still be flowing during the next steps.
    if (!DemarrerOuPasser(s, MagasinAvecGros(10000))) return;
    ASSERT_EQ(s.ServirApresBoot("b"), "");

    ChargerGrosSansSonOctetDeLongueur(s);
    EXPECT_TRUE(AttendreTexte(s.tmux, "bloc rapide refusé par le DAI avant sa fin", 5)) << Ecran(s.tmux);
    ChargerGrosEntier(s, "le chargement repris aussitôt");

    ChargerGrosSansSonOctetDeLongueur(s);
    s.Commande("reset");
    s.Touche("Escape");  // out of the file service, to the menu
    ASSERT_EQ(s.ServirApresBoot("b"), "");
    ChargerGrosEntier(s, "le chargement après le reset et le boot");

    s.Touche("Escape");
    s.Touche("Escape");
    QuitterAvecZero(s, 10);
}

}  // namespace
}  // namespace e2e

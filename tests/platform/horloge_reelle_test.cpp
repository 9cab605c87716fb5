/*
 * Checks that the time of day advances in whole ticks of about 54.9 ms, cut down to hundredths,
 * and that a wait ends on time or on a received byte. The conversion is tested on fixed seconds;
 * the other tests run in real time and so compare against bounds.
 */
#include "platform/horloge_reelle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ligne_serie.h"
#ifndef _WIN32
#include "tests/platform/pty_test.h"
#endif

namespace {

TEST(HeureAuPas, AvanceParTopDHorlogeEnCentiemes) {
    const double pas = plat::kDureePas;
    struct Cas {
        double secondes;
        double attendu;
    } cas[] = {
        {0.0, 0.0},
        {pas * 0.99, 0.0},        // before the first tick: still midnight
        {pas, 0.05},              // 54.9 ms shows as 5 hundredths
        {pas * 2 + 0.001, 0.10},  // 109.8 ms
        {36000.0, std::floor(std::floor(36000.0 / pas) * pas * 100) / 100},
    };
    for (const Cas& c : cas)
        EXPECT_NEAR(plat::HeureAuPas(c.secondes), c.attendu, 1e-9) << c.secondes;
    // Two readings a tick apart always differ by more than the 0.04 s that the boot waits.
    for (double t = 100.0; t < 101.0; t += pas) {
        // One tick is 5.49 hundredths before truncation, so neighbouring readings differ by 0.05
        // or 0.06, never by 0.04.
        EXPECT_GT(plat::HeureAuPas(t + pas) - plat::HeureAuPas(t), 0.04) << t;
    }
}

#ifndef _WIN32  // a pseudo-terminal for the line
TEST(HorlogeReelle, LAttenteSeReveilleSurUnOctetRecuSeulementSiElleLeDemande) {
    essai::Pty pty;
    plat::LigneSerie ligne;
    ASSERT_EQ(plat::OuvrirLigneSerie(ligne, pty.nom), "");
    plat::HorlogeReelle horloge;
    horloge.ligne = &ligne;
    pty.Ecrire(std::vector<uint8_t>{7});

    const double t0 = horloge.Monotone();
    horloge.Attendre(0.3, false);
    EXPECT_GE(horloge.Monotone() - t0, 0.29) << "a wait that does not read the line sleeps through a byte";

    // Nothing has read the byte sent before the first wait, so it is still pending and ends this
    // one early.
    const double t1 = horloge.Monotone();
    horloge.Attendre(30.0, true);
    EXPECT_LT(horloge.Monotone() - t1, 29.0) << "woken by the byte, not by the time-out";
    plat::FermerLigneSerie(ligne);
}
#endif

TEST(HorlogeReelle, HeureDuJourMonteEtAvantPasSuivantResteDansUnTop) {
    plat::HorlogeReelle horloge;
    const double avant = horloge.HeureDuJour();
    const double reste = horloge.AvantPasSuivant();
    EXPECT_GT(reste, 0.0);
    EXPECT_LE(reste, plat::kDureePas + 1e-9);
    // The extra millisecond carries the wait past the tick edge; stopping just short would show
    // the same time again.
    horloge.Attendre(reste + 0.001, false);
    const double apres = horloge.HeureDuJour();
    EXPECT_TRUE(apres > avant || apres < 1.0) << "one step later (or past midnight)";
}

}  // namespace

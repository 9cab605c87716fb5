// The cable between kestran and the simulated DAI pulled while the file service listens: kestran
// waits for the same path to come back and serves the next load; Escape gives the wait up.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

TEST(RepriseE2e, KestranAttendLeCableRebrancheServitLaSuitePuisEchapTermine) {
    Systeme s;
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    s.Commande("send 41 42 43");  // captured at the menu, to be found intact at the end
    ASSERT_TRUE(s.Attendre("commande", 30));
    ASSERT_TRUE(s.AttendreTaille("FICDAI.TXT", 3, 20)) << "the bytes reach the capture";
    ASSERT_EQ(s.ServirApresBoot(), "");

    const std::string lien = s.dossier + "/dai";
    s.Commande("unplug 1.5");
    ASSERT_TRUE(AttendreApres(s.tmux, "", "En attente du retour de " + lien, 30)) << Ecran(s.tmux);
    EXPECT_NE(Ecran(s.tmux).find("Liaison série perdue sur " + lien), std::string::npos) << Ecran(s.tmux);
    ASSERT_TRUE(AttendreApres(s.tmux, "", "Liaison série rétablie sur " + lien + ".", 30)) << Ecran(s.tmux);

    ChargerEtComparer(s, "load 0 BONJOUR 2", "00001");

    s.Commande("unplug 60");
    ASSERT_TRUE(AttendreApres(s.tmux, "<-- EOT", "En attente du retour de " + lien, 30)) << Ecran(s.tmux);
    s.Touche("Escape");
    const auto fin = s.FinKestran(30);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 1);
    const std::string message = s.Lire("kestran.err");
    EXPECT_NE(message.find("Liaison série perdue sur " + lien), std::string::npos) << message;
    EXPECT_EQ(s.Lire("FICDAI.TXT").substr(0, 3), "ABC");
}

// The cable pulled at the menu and F2 pressed while kestran waits for it: the service runs as in
// any other wait, the line comes back while it runs (nothing holds it closed inside a register
// read), and the load that follows is served.
TEST(RepriseE2e, F2PendantLAttenteLaLigneRevientPendantLeServiceEtLeChargementEstServi) {
    Systeme s;
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    ASSERT_TRUE(AttendreApres(s.tmux, "", "ESC ==> fin programme", 10)) << Ecran(s.tmux);
    ASSERT_EQ(s.ServirApresBoot(), "");
    s.Touche("Escape");  // out of the service, back at the menu
    ASSERT_TRUE(AttendreApres(s.tmux, "", "ESC ==> fin programme", 10)) << Ecran(s.tmux);

    const std::string lien = s.dossier + "/dai";
    s.Commande("unplug 1");
    ASSERT_TRUE(AttendreApres(s.tmux, "", "En attente du retour de " + lien, 10)) << Ecran(s.tmux);
    s.Touche("F2");
    ASSERT_TRUE(AttendreApres(s.tmux, "En attente du retour de", "GererFichiers", 10)) << Ecran(s.tmux);
    ASSERT_TRUE(AttendreApres(s.tmux, "GererFichiers", "Liaison série rétablie sur " + lien + ".", 20))
        << Ecran(s.tmux);

    ChargerEtComparer(s, "load 0 BONJOUR 2", "00001");
}

}  // namespace
}  // namespace e2e

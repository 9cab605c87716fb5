// A dialogue that cannot end: the cable pulled in the middle of a per-byte block, or a byte of
// the handshake lost on the way to the DAI. The exchange is over for kestran, which says what it
// waits for and goes back to listening, so that the DAI's next LOAD is served without Escape.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

// The DAI's own load gives up soon after the cable is pulled (its wait has a limit in daisim):
// its next load can then begin.
const std::vector<std::string> kDelaiDai = {"--delai", "20"};

void ChargerBonjour(Systeme& s) { ChargerEtComparer(s, "load 0 BONJOUR 2", "00001", 60); }

// The cable pulled during a per-byte block: once it is back, the DAI's next LOAD is served, in
// the service started from the menu and in one started by F2 inside it.
TEST(EchangeE2e, ApresUnDebranchementEnPleinBlocLeLoadSuivantEstServiSansEchap) {
    for (const bool imbrique : {false, true}) {
        SCOPED_TRACE(imbrique ? "F2 inside the service" : "g");
        Systeme s;
        s.optionsDaisim = kDelaiDai;
        // One block long enough to pull the cable during it.
        if (!DemarrerOuPasser(s, MagasinAvecGros(20000))) return;
        ASSERT_EQ(s.ServirApresBoot(), "");
        if (imbrique) {
            s.Touche("F2");
            ASSERT_TRUE(AttendreApres(s.tmux, "", "GererFichiers", 10)) << Ecran(s.tmux);
            ASSERT_TRUE(AttendreTexte(s.tmux, "Début GererFichiers", 10));
        }

        const std::string lien = s.dossier + "/dai";
        s.Commande("load 1 GROS 1");
        ASSERT_TRUE(AttendreApres(s.tmux, "<-- RBLK", "Longueur de bloc =  20000", 30)) << Ecran(s.tmux);
        s.Commande("unplug 1");
        ASSERT_TRUE(AttendreApres(s.tmux, "", "Liaison perdue : bloc abandonné", 30)) << Ecran(s.tmux);
        ASSERT_TRUE(AttendreApres(s.tmux, "", "Liaison série rétablie sur " + lien + ".", 30)) << Ecran(s.tmux);
        const auto gros = s.Attendre("chargement", 60);
        ASSERT_TRUE(gros) << Ecran(s.tmux);
        EXPECT_FALSE((*gros)["reussi"].b);

        ChargerBonjour(s);
        EXPECT_EQ(Ecran(s.tmux).find("Fin GererFichiers"), std::string::npos) << Ecran(s.tmux);
    }
}

// The PC's ACK to the DAI's ENQ lost on the way: both ends wait. kestran says what it waits for
// and that Escape gives the exchange up; Escape does, and the service listens on.
TEST(EchangeE2e, UnACKPerduLaPageDitCeQuiEstAttenduEtEchapAbandonneLEchangeSeul) {
    Systeme s;
    s.optionsDaisim = kDelaiDai;
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    ASSERT_EQ(s.ServirApresBoot(), "");

    s.Commande("drop 1");
    s.Commande("load 0 BONJOUR 2");
    const std::string avis = "Attente du DAI : SO. Échap abandonne l'échange, le service continue.";
    ASSERT_TRUE(AttendreApres(s.tmux, "<-- ENQ", avis, 30)) << Ecran(s.tmux);
    s.Touche("Escape");
    ASSERT_TRUE(AttendreApres(s.tmux, "Touche ESCAPE !", "Échange abandonné : le service reste à l'écoute du DAI", 20))
        << Ecran(s.tmux);
    EXPECT_EQ(Ecran(s.tmux).find(avis), std::string::npos) << "the line goes with the wait\n" << Ecran(s.tmux);
    const auto perdu = s.Attendre("chargement", 60);
    ASSERT_TRUE(perdu) << Ecran(s.tmux);
    EXPECT_FALSE((*perdu)["reussi"].b);

    ChargerBonjour(s);
    EXPECT_EQ(Ecran(s.tmux).find("Fin GererFichiers"), std::string::npos) << Ecran(s.tmux);
}

}  // namespace
}  // namespace e2e

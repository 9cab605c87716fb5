#include "host/link/primitives.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "host/console/commandes.h"
#include "host/console/kestran.h"
#include "host/link/attente.h"
#include "host/link/primitives_echange.h"
#include "tests/console/banc_test.h"

namespace {

using Primitives = essai::Banc;
const std::string kEchap = plat::kToucheEchap;

TEST_F(Primitives, OctetEtEchapDansLaMemePasse) {
    // RecevoirOctet: Escape wins and the byte stays for the next read.
    d->uart.Recevoir({0x41});
    d->clavier.touches.push_back(kEchap);
    EXPECT_EQ(dai::RecevoirOctet(), 27);
    EXPECT_EQ(dai::RecevoirOctet(), 0x41);

    // AttendreOctet: the byte is taken first and wins if it is the awaited one ...
    d->uart.Recevoir({0x05});
    d->clavier.touches.push_back(kEchap);
    EXPECT_EQ(dai::AttendreOctet(5), 5);
    EXPECT_EQ(plat::LireToucheSansAttendre(), "") << "the Escape of that pass was used up";
    // ... and is used up when it is another one.
    d->uart.Recevoir({0x06, 0x05});
    d->clavier.touches.push_back(kEchap);
    EXPECT_EQ(dai::AttendreOctet(5), 27);
    EXPECT_EQ(dai::RecevoirOctet(), 0x05);
}

// A received byte 27 and the Escape key give the same return value, so a caller cannot tell them
// apart by it.
TEST_F(Primitives, UnOctetRecu27SeLitCommeEchap) {
    d->uart.Recevoir({27});
    EXPECT_EQ(dai::RecevoirOctet(), 27);
}

TEST_F(Primitives, AttendreOctetJetteLesAutresOctets) {
    // The bytes 1, 2, 3, 27 and 4 are dropped: a received 27 does not end this wait, unlike the
    // Escape key. Reading stops at 16 and leaves the 9.
    d->uart.Recevoir({1, 2, 3, 27, 4, 16, 9});
    EXPECT_EQ(dai::AttendreOctet(16), 16);
    EXPECT_EQ(d->uart.arrivee, (std::deque<uint8_t>{9}));
}

TEST_F(Primitives, LesAttentesQuiLisentLeClavierPerdentLesTouches) {
    for (int attente = 0; attente < 2; ++attente) {
        d->clavier.Taper("xg");
        d->uart.surEtat = [](plat::FakeUart& u, long n) {
            if (n == 3) u.Recevoir({0x16});
        };
        // The count goes back to 0 so that the byte arrives at the third status read in the second
        // round too.
        d->uart.lecturesEtat = 0;
        EXPECT_EQ(attente == 0 ? dai::RecevoirOctet() : dai::AttendreOctet(0x16), 0x16);
        EXPECT_EQ(plat::LireToucheSansAttendre(), "") << "typed keys were read and dropped (" << attente << ")";
    }
}

TEST_F(Primitives, LesAttentesQuiNeLisentPasLeClavierLuiLaissentLesTouches) {
    d->clavier.touches = {"x", kEchap};
    d->uart.Recevoir({1, 27, 6, 7});
    dai::AttendreACK();
    EXPECT_EQ(d->uart.arrivee, (std::deque<uint8_t>{7})) << "neither a 27 nor Escape ends AttendreACK";
    dai::EnvoyerOctet(0x41);
    dai::Temporiser(0.04f);
    EXPECT_EQ(plat::LireToucheSansAttendre(), "x");
    EXPECT_EQ(plat::LireToucheSansAttendre(), kEchap);
}

TEST_F(Primitives, EnvoyerOctetGardeLesHuitBitsBas) {
    // 256 is 0x100 and goes out as 0, -1 as 255 and 0x141 as 0x41.
    for (int v : {0, 255, 256, -1, 0x141, 27})
        dai::EnvoyerOctet(static_cast<int16_t>(v));
    EXPECT_EQ(d->uart.envoye, (std::vector<uint8_t>{0, 255, 0, 255, 0x41, 27}));
}

TEST_F(Primitives, ActiverDTRRTSGardeLesAutresBits) {
    d->uart.modem = 0x08;
    dai::ActiverDTRRTS();
    EXPECT_EQ(d->uart.modem, 0x0B);
}

TEST_F(Primitives, TemporiserFinitAuPasSuivantDeLHorloge) {
    plat::FakeHorloge& h = d->horloge;
    struct Cas {
        const char* nom;
        // The first two starts lie 1 ms after the beginning of a clock step and 1 ms before its
        // end. Both waits must end in the following step, so the real length of a wait depends on
        // where in a step it starts.
        double depart;
        float secondes;
    } cas[] = {
        {"0.04 au debut d'un pas", 36000.0 - std::fmod(36000.0, plat::kDureePas) + 0.001, 0.04f},
        {"0.04 a la fin d'un pas", 36000.0 - std::fmod(36000.0, plat::kDureePas) + plat::kDureePas - 0.001, 0.04f},
        {"0.001", 36000.0, 0.001f},
        {"a minuit", 86400.0 - 0.01, 0.04f},
    };
    for (const Cas& c : cas) {
        h.t = c.depart;
        const double pasDepart = std::floor(c.depart / plat::kDureePas);
        dai::Temporiser(c.secondes);
        EXPECT_EQ(std::floor(h.t / plat::kDureePas), pasDepart + 1) << c.nom << ": ends on the next step";
    }
    h.t = 36000.0;
    dai::Temporiser(0.0f);
    EXPECT_EQ(h.t, 36000.0) << "0 returns at once";
}

TEST_F(Primitives, UneToucheDeFonctionPendantUneAttenteTourneImbriquee) {
    con::Initialisation();
    d->uart.surEtat = [this](plat::FakeUart& u, long n) {
        if (n == 2) d->clavier.touches.push_back(plat::ToucheFonction(1));
        // The awaited byte comes three status reads after F1, so the wait is still running when
        // the menu command is handled.
        if (n == 5) u.Recevoir({0x10});
    };
    d->uart.lecturesEtat = 0;
    EXPECT_EQ(plat::P().ecran.page, 2);
    EXPECT_EQ(dai::AttendreOctet(0x10), 0x10);
    EXPECT_EQ(plat::P().ecran.page, 1) << "F1 showed the menu during the wait";
}

}  // namespace

namespace {

// The one wait: its time limit on the injected clock, from the start or from a restart, the
// sleeps a pass asks for, the lost line, and the two ways of reading keys.
TEST_F(Primitives, LAttenteUniqueEtSaLimite) {
    struct Cas {
        const char* nom;
        double limite;
        double relanceA;  // a pass at or past this time restarts a 1 s limit (< 0: never)
        double fin;       // when the wait ends
    };
    const Cas cas[] = {
        {"limite depuis le début", 1.0, -1, 1.0},
        // Passes every 0.3 s: the one at 0.6 s restarts it.
        {"relancée en route", 1.0, 0.5, 1.6},
        // Passes every 0.1 s: the one at 0.3 s sets it.
        {"sans limite, posée en route", -1, 0.25, 1.3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const double t0 = d->horloge.t;
        bool relancee = false;
        int passes = 0;
        const auto pas = [&](dai::Passe& p) {
            ++passes;
            ASSERT_LT(passes, 1000) << "the wait does not end";
            if (!relancee && c.relanceA >= 0 && p.Ecoule() >= c.relanceA) {
                relancee = true;
                p.Relancer(1.0);
            }
            if (p.Echue()) return p.Finir();
            // Without a limit a pass sleeps 0.1 s; with one, up to it at most.
            if (c.limite > 0 || relancee) p.Dormir(std::min(0.3, p.Reste()));
        };
        if (c.limite > 0) {
            dai::Attendre(pas, dai::ReprisesLigne(), c.limite);
        } else {
            dai::Attendre(pas);  // no limit unless a pass sets one
        }
        EXPECT_NEAR(d->horloge.t - t0, c.fin, 1e-9);
    }
}

// A wait with a way out that ends on a quiet line sleeps up to its limit, not past it.
TEST_F(Primitives, LeSilenceFinitLAttenteASaLimite) {
    for (const double silence : {0.05, 0.25}) {
        SCOPED_TRACE(silence);
        const double t0 = d->horloge.t;
        dai::Attente a;
        a.reprises = dai::ReprisesLigne();
        a.silence = silence;
        EXPECT_EQ(dai::AttendreDAI(a).fin, dai::FinAttente::Silence);
        EXPECT_NEAR(d->horloge.t - t0, silence, 1e-9);
    }
}

TEST_F(Primitives, LAttenteUniqueVoitLaLignePerdueEtLesTouches) {
    const unsigned avant = dai::ReprisesLigne();
    d->clavier.Taper("x");
    d->clavier.touches.push_back(kEchap);
    d->clavier.Taper("y");
    std::vector<std::string> vus;
    bool perdue = false;
    dai::Attendre(
        [&](dai::Passe& p) {
            // Escape alone is taken; x and y stay for the next read.
            const dai::Touches t = p.LireTouches(true);
            EXPECT_TRUE(t.echap);
            EXPECT_FALSE(t.autre);
            ++d->uart.reprises;
            perdue = p.Perdue();
            p.Finir();
        },
        avant);
    EXPECT_TRUE(perdue);
    EXPECT_EQ(plat::P().touches.tampon, (std::deque<std::string>{"x", "y"}));
    dai::Attendre([&](dai::Passe& p) {
        // Read one by one, each dropped; the wait goes round at once after each.
        const dai::Touches t = p.LireTouches(false);
        if (!t.autre) return p.Finir();
        vus.push_back(t.echap ? "echap" : "autre");
        EXPECT_FALSE(p.Perdue()) << "counted from the wait's own start";
        p.Repasser();
    });
    EXPECT_EQ(vus, (std::vector<std::string>{"autre", "autre"}));
    EXPECT_TRUE(plat::P().touches.tampon.empty());
}

}  // namespace

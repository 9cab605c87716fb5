/*
 * Checks how function keys reach their handlers and when they stay out of ordinary reads. Presser
 * queues a key on the test keyboard, plat::Servir runs the handlers that are due, and the order of
 * events is read back from `trace`. A test gives a key its own behaviour through `pendant`, which
 * runs between the "+" and "-" marks of that key.
 */
#include "base/touches_fonction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/doubles/doubles.h"
#include "platform/runtime.h"

namespace {

using plat::ToucheFonction;

// Keys F1-F10 armed as kestran arms them; each handler notes its start and end in `trace`.
struct TouchesFonction : ::testing::Test {
    plat::Doubles* d = nullptr;
    std::vector<std::string> trace;
    // Eleven slots, so that keys 1 to 10 index it directly; slot 0 stays unused.
    std::vector<std::function<void()>> pendant = std::vector<std::function<void()>>(11);

    void SetUp() override {
        d = &plat::InstallerDoubles();
        plat::ServiceTouches& s = plat::P().touches;
        s.arme = true;
        for (int n = 1; n <= 10; ++n) {
            plat::ActiverTrappe(s, n, true);
            s.gestionnaire[n] = [this, n] {
                trace.push_back("F" + std::to_string(n) + "+");
                if (pendant[n]) pendant[n]();
                trace.push_back("F" + std::to_string(n) + "-");
            };
        }
    }
    void Presser(int n) { d->clavier.touches.push_back(ToucheFonction(n)); }
    std::string Trace() const {
        std::string s;
        for (const auto& t : trace)
            s += t + " ";
        return s;
    }
};

// Three presses arrive while F2 runs, across two calls to Servir, and leave a single run. It
// starts after "F2-", so a key's handler does not nest in itself.
TEST_F(TouchesFonction, ToucheTenueRetientUneSeulePression) {
    int executions = 0;
    pendant[2] = [this, &executions] {
        // The second run returns at once; otherwise it would press the key again.
        if (++executions > 1) return;
        Presser(2);
        Presser(2);
        plat::Servir();
        Presser(2);
        plat::Servir();
    };
    Presser(2);
    plat::Servir();
    EXPECT_EQ(Trace(), "F2+ F2- F2+ F2- ") << "the presses made while held run the command once more";
}

// Unlike the same key, another one is served inside the running handler: F3 starts and ends before
// F2 goes on to "suite".
TEST_F(TouchesFonction, SecondeToucheTourneImbriquee) {
    pendant[2] = [this] {
        Presser(3);
        plat::Servir();
        trace.push_back("suite");
    };
    Presser(2);
    plat::Servir();
    EXPECT_EQ(Trace(), "F2+ F3+ F3- suite F2- ");
}

// The press is used up while F8 is off, so switching the key on again brings nothing back.
TEST_F(TouchesFonction, ToucheCoupeeIgnoreLesPressionsSansRienRetenir) {
    plat::ServiceTouches& s = plat::P().touches;
    plat::ActiverTrappe(s, 8, false);
    Presser(8);
    plat::Servir();
    plat::ActiverTrappe(s, 8, true);
    plat::Servir();
    EXPECT_EQ(Trace(), "");
    EXPECT_EQ(plat::LireToucheSansAttendre(), "") << "a switched-off key does not reach the reads either";
}

TEST_F(TouchesFonction, LesTouchesDeFonctionNeParviennentJamaisAuxLectures) {
    int executions = 0;
    pendant[5] = [this, &executions] {
        if (++executions > 1) return;
        Presser(5);  // held: remembered, not read
        d->clavier.Taper("x");
        EXPECT_EQ(plat::LireToucheSansAttendre(), "x");
        EXPECT_EQ(plat::LireToucheSansAttendre(), "");
    };
    Presser(5);
    plat::Servir();
    // F5 was pressed only once from outside; the second run comes from the press that the read
    // passed over.
    EXPECT_EQ(executions, 2);
    d->clavier.Taper("y");
    EXPECT_EQ(plat::LireToucheSansAttendre(), "y");
    EXPECT_EQ(plat::LireToucheSansAttendre(), "") << "no F5 press ever reaches a read";
}

// With `arme` false the F1 press comes back from the read and its handler does not run.
TEST_F(TouchesFonction, SansArmementLesTouchesDeFonctionSontDesTouchesOrdinaires) {
    plat::P().touches.arme = false;
    Presser(1);
    EXPECT_EQ(plat::LireToucheSansAttendre(), ToucheFonction(1));
    EXPECT_EQ(Trace(), "");
}

}  // namespace

// The end of a run as the terminal shows it: the last screen is drawn once before the program
// gives the terminal back, however the run ends.
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/doubles/doubles.h"

namespace {

TEST(FinDeLExecution, LeDernierEcranEstDessineUneFoisQuelleQueSoitLaFin) {
    struct Cas {
        const char* nom;
        std::function<void()> fin;
        int code;
    };
    const Cas cas[] = {
        {"retour", [] {}, 0},
        {"Terminer", [] { plat::Terminer(1, "STOP : raison"); }, 1},
        {"exception", [] { throw std::runtime_error("panne"); }, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        plat::Doubles& d = plat::InstallerDoubles();
        std::vector<std::string> dessins;  // row 2 of each drawing
        plat::Pieces pieces{&d.uart, &d.horloge, &d.clavier,
                            [&dessins](const plat::Ecran& e) { dessins.push_back(plat::TexteLigne(e, e.page, 2)); }};
        const plat::FinExecution fin = plat::ExecuterProgramme(pieces, [&] {
            plat::AfficherLigne("avant");
            plat::Veiller();  // drawn while the program waits
            // The last lines come with no wait after them: the renderer has not drawn them yet.
            plat::AfficherLigne("Checksum erron\x82");
            c.fin();
        });
        EXPECT_EQ(fin.code, c.code);
        ASSERT_FALSE(dessins.empty());
        EXPECT_EQ(dessins.back().substr(0, 15), "Checksum erron\x82");
        EXPECT_EQ(std::count(dessins.begin(), dessins.end(), dessins.back()), 1) << "drawn once";
    }
}

TEST(FinDeLExecution, UnDessinQuiEchoueNeFaitPasSortirDeLExecution) {
    // No clock: nothing draws during the run, only at its end.
    plat::Doubles& d = plat::InstallerDoubles();
    plat::Pieces pieces{&d.uart, nullptr, &d.clavier, [](const plat::Ecran&) { throw std::runtime_error("terminal"); }};
    const plat::FinExecution fin = plat::ExecuterProgramme(pieces, [] {
        plat::AfficherLigne("x");
        plat::Terminer(3, "fin");
    });
    EXPECT_EQ(fin.code, 3);
    EXPECT_EQ(fin.message, "fin");
}

}  // namespace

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

namespace {

// A line longer than the rest of its row goes on at its last blank that fits; a word longer than
// a row still wraps where the row ends.
TEST(AfficherLigne, UnTexteTropLongPasseALaLigneAUnBlanc) {
    const std::string mot70(70, 'm');
    struct Cas {
        const char* nom;
        std::string avant;  // printed first on the row, without a line end
        std::string texte;
        std::vector<std::string> lignes;  // the rows, trailing blanks cut
    };
    const Cas cas[] = {
        {"80 characters fit", "", std::string(80, 'a'), {std::string(80, 'a')}},
        {"at the last blank", "", mot70 + " abcdefgh ijklmnop", {mot70 + " abcdefgh", "ijklmnop"}},
        {"from column 71", mot70, " court assez long", {mot70 + " court", "assez long"}},
        {"no blank", "", std::string(85, 'b'), {std::string(80, 'b'), std::string(5, 'b')}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        plat::InstallerDoubles();
        plat::Afficher(c.avant);
        plat::AfficherLigne(c.texte);
        for (size_t i = 0; i < c.lignes.size(); ++i) {
            std::string ligne = plat::TexteLigne(plat::P().ecran, plat::P().ecran.page, static_cast<int>(i) + 1);
            ligne.erase(ligne.find_last_not_of(' ') + 1);
            EXPECT_EQ(ligne, c.lignes[i]) << "row " << i + 1;
        }
        EXPECT_EQ(plat::LigneCurseur(plat::P().ecran), static_cast<int>(c.lignes.size()) + 1);
    }
}

}  // namespace

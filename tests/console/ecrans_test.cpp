/*
 * Pins down how text reaches the two screen pages: two-digit hexadecimal, coloured printing with
 * its return to yellow on black, and switching between pages. The screen tests print through con
 * and plat calls, then read cells, cursor and version back from plat::P().ecran.
 */
#include "host/console/ecrans.h"

#include "base/ecran.h"
#include "tests/console/banc_test.h"

namespace {

using Ecrans = essai::Banc;

TEST(Hexa2, DeuxChiffresMajusculesDesSeizeBitsBas) {
    // The low byte alone is written: 4660 is 0x1234 and gives 34, 256 is 0x100 and gives 00, and
    // -1 has its low eight bits set, hence FF.
    const std::pair<int, const char*> cas[] = {
        {0, "00"}, {5, "05"}, {171, "AB"}, {255, "FF"}, {256, "00"}, {4660, "34"}, {-1, "FF"}, {-32768, "00"},
    };
    for (const auto& [n, attendu] : cas)
        EXPECT_EQ(con::Hexa2(n), attendu) << n;
}

TEST_F(Ecrans, AfficherCouleurRevientAuJauneSurNoir) {
    plat::Ecran& e = plat::P().ecran;
    plat::Couleurs(con::kJaune, 1);  // a blue background stays under the coloured text
    con::AfficherCouleur("OK", 10, 0);
    plat::Afficher("!");
    EXPECT_EQ(plat::TexteLigne(e, 1, 1).substr(0, 3), "OK!") << "saut 0: the next print goes on the same line";
    EXPECT_EQ(plat::CelluleDe(plat::PageMontree(e), 1, 1), (plat::Cellule{'O', 10, 1}));
    EXPECT_EQ(plat::CelluleDe(plat::PageMontree(e), 1, 3), (plat::Cellule{'!', 14, 0}));

    con::AfficherCouleur("fin", 12, 1);
    EXPECT_EQ(plat::LigneCurseur(e), 2) << "saut 1 ends the line";
    EXPECT_EQ(plat::ColonneCurseur(e), 1);
    con::AfficherCouleur("x", 12, 2);
    EXPECT_EQ(plat::LigneCurseur(e), 2) << "any other value than 1 does not";
    EXPECT_EQ(e.avant, con::kJaune);
    EXPECT_EQ(e.fond, con::kNoir);
}

TEST_F(Ecrans, ChaquePageGardeSonContenuEtSonCurseur) {
    plat::Ecran& e = plat::P().ecran;
    con::PageTravail();
    plat::AfficherLigne("travail");
    plat::Afficher("suite");
    con::PageMenu();
    EXPECT_EQ(e.page, 1);
    plat::Afficher("menu");
    const uint64_t version = e.version;
    con::PageMenu();
    EXPECT_EQ(e.version, version) << "PageMenu on the menu page changes nothing";
    con::PageTravail();
    EXPECT_EQ(plat::LigneCurseur(e), 2);
    // The five letters of "suite" on row 2 leave the cursor at column 6. Coming back from the menu
    // must restore it, or the exclamation mark would land elsewhere.
    EXPECT_EQ(plat::ColonneCurseur(e), 6);
    plat::Afficher("!");
    EXPECT_EQ(plat::VersTexte(e, 2).substr(0, 15), "travail\nsuite!\n");
    EXPECT_EQ(plat::VersTexte(e, 1).substr(0, 5), "menu\n");
}

}  // namespace

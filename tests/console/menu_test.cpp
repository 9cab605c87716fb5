/*
 * Checks what con::Initialisation leaves behind: the menu drawn on page 1, an empty work page 2 on
 * display, the function key line on row 25 and the serial port's DTR and RTS raised. The fixture
 * runs it before each test, and the --rapide test runs it again after changing the loader choice.
 * The expected menu is kept in UTF-8 and goes through plat::Cp437 first, as a screen cell holds
 * one CP437 byte.
 */
#include "base/cp437.h"
#include "base/ecran.h"
#include "host/console/commandes.h"
#include "host/console/ecrans.h"
#include "host/console/kestran.h"
#include "host/link/choix_chargeur.h"
#include "tests/console/banc_test.h"
#include "tests/console/menu_attendu.h"

namespace {

struct Demarrage : essai::Banc {
    void SetUp() override {
        essai::Banc::SetUp();
        d->uart.modem = 0x08;  // OUT2, which must survive ActiverDTRRTS
        con::Initialisation();
    }
};

TEST_F(Demarrage, LeMenuOccupeLesLignesUnAQuinzeDeLaPageUn) {
    // The page text has 24 rows and a blank one comes out as a bare line end, so the 9 rows under
    // the menu add 9 newlines.
    const std::string attendu = plat::Cp437(essai::kMenuAttendu) + std::string(24 - 15, '\n');
    EXPECT_EQ(plat::VersTexte(plat::P().ecran, 1), attendu);
    const plat::Page& menu = plat::P().ecran.pages[0];
    EXPECT_EQ(plat::CelluleDe(menu, 10, 39), (plat::Cellule{0x85, 14, 0})) << "the à, yellow on black";
    EXPECT_EQ(menu.ligne, 16) << "the cursor below the menu, for what F1 brings up during a command";
}

// With --rapide the menu page says so at its foot; the menu and the cursor below it stay.
TEST_F(Demarrage, AvecRapideLeMenuLeDitASonPied) {
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 24), std::string(80, ' ')) << "nothing without --rapide";
    dai::ChoisirChargeurRapide(true);
    d = &plat::InstallerDoubles();
    dai::InitialiserPorts();
    con::Initialisation();
    // The choice outlives the doubles installed above, so it is put back once the menu has been
    // drawn; otherwise later tests would start with --rapide on.
    dai::ChoisirChargeurRapide(false);
    const plat::Ecran& e = plat::P().ecran;
    const std::string menu = plat::Cp437(essai::kMenuAttendu);
    EXPECT_EQ(plat::VersTexte(e, 1).substr(0, menu.size()), menu);
    EXPECT_NE(plat::TexteLigne(e, 1, 24).find("--rapide"), std::string::npos) << plat::TexteLigne(e, 1, 24);
    EXPECT_EQ(e.pages[0].ligne, 16) << "the cursor below the menu, for what F1 brings up during a command";
    EXPECT_EQ(e.pages[0].colonne, 1);
}

TEST_F(Demarrage, LaPageDeTravailEstMontreeVideEtLaLigneReglee) {
    const plat::Ecran& e = plat::P().ecran;
    EXPECT_EQ(e.page, 2);
    EXPECT_EQ(plat::VersTexte(e, 2), std::string(24, '\n'));
    EXPECT_EQ(plat::CelluleDe(e.pages[1], 24, 80), (plat::Cellule{' ', 14, 0}));
    EXPECT_EQ(d->uart.interruptions, 0);
    EXPECT_EQ(d->uart.modem, 0x0B) << "DTR and RTS up, other bits kept";
}

TEST_F(Demarrage, LigneDesTouchesDeQuatreVingtColonnes) {
    const plat::Ecran& e = plat::P().ecran;
    ASSERT_TRUE(e.ligneTouchesVisible);
    EXPECT_EQ(plat::TexteLigne(e, 1, 25), essai::kLigneTouchesAttendue);
    // Per column: the key number and the blank after each label in the normal colours, the
    // label (six wide, five for key 10) black on light grey.
    std::string couleurs;
    // A cell in neither colour pair becomes a question mark, so a mismatch shows its column in the
    // compared string.
    for (const plat::Cellule& c : e.ligneTouches)
        couleurs += (c.avant == 0 && c.fond == 7) ? 'L' : (c.avant == 14 && c.fond == 0) ? 'n' : '?';
    EXPECT_EQ(couleurs,
              "nLLLLLLn"
              "nLLLLLLn"
              "nLLLLLLn"
              "nLLLLLLn"
              "nLLLLLLn"
              "nLLLLLLn"
              "nLLLLLLn"
              "nLLLLLLn"
              "nLLLLLLn"
              "nnLLLLLn");
}

}  // namespace

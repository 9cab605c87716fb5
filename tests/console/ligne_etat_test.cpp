// The status line under the menu: a long outcome keeps its start, and the row it quotes from the
// work page is one with words on it, not a frame.
#include <string>

#include "base/cp437.h"
#include "base/ecran.h"
#include "host/console/ecrans.h"
#include "host/console/kestran.h"
#include "host/console/pied_menu.h"
#include "tests/console/banc_test.h"

namespace {

struct LigneEtat : essai::Banc {
    void SetUp() override {
        essai::Banc::SetUp();
        con::Initialisation();
        con::PageMenu();
    }
};

TEST_F(LigneEtat, UnBilanTropLongGardeSonDebutEtFinitParTroisPoints) {
    con::NoterBilan("l", plat::Cp437("Chargé ") + std::string(100, 'z'));
    std::string s = plat::TexteLigne(plat::P().ecran, 1, con::kLigneBilan);
    s.erase(s.find_last_not_of(' ') + 1);
    EXPECT_EQ(plat::Utf8De(s).rfind("l : Chargé zzz", 0), 0u) << plat::Utf8De(s);
    EXPECT_EQ(s.substr(s.size() - 4), " ...") << s;
    EXPECT_LE(s.size(), static_cast<size_t>(plat::kColonnes)) << s;
}

TEST(DerniereLigne, UnCadreOuDesBlancsNeSontPasUneLigneEcrite) {
    plat::Page avant, apres;
    auto ecrire = [&](int ligne, const std::string& texte) {
        for (size_t c = 0; c < texte.size(); ++c)
            plat::CelluleDe(apres, ligne, static_cast<int>(c) + 1).car = static_cast<uint8_t>(texte[c]);
    };
    ecrire(3, "  LOAD servi : JEU");
    ecrire(4, std::string(40, '\xC4'));  // a frame's rule
    ecrire(5, "   --- ");
    apres.ligne = 6;
    EXPECT_EQ(con::DerniereLigneEcrite(avant, apres), "LOAD servi : JEU");
    // Letters of code page 437 count as letters.
    ecrire(6, "  \x82\x85");
    EXPECT_EQ(con::DerniereLigneEcrite(avant, apres), "\x82\x85");
    EXPECT_EQ(con::DerniereLigneEcrite(apres, apres), "");
}

}  // namespace

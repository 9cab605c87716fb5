#include "host/fileservice/barre.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/doubles/doubles.h"
#include "platform/runtime.h"

namespace {

constexpr int kLigne = 5;
constexpr int kColonne = 3;
constexpr uint8_t kPlein = 219;

struct Barre : ::testing::Test {
    void SetUp() override {
        plat::InstallerDoubles();
        plat::Localiser(plat::P().ecran, kLigne, kColonne);
        fic::BarreProgression(0, 0, 0);
    }
    // The 22 characters are the two edges and the 20 cells between them; columns count from 1,
    // hence the - 1.
    std::string Rangee(int ligne) const {
        return plat::TexteLigne(plat::P().ecran, plat::P().ecran.page, ligne).substr(kColonne - 1, 22);
    }
    // Cells filled, and whether they are the first ones with nothing after them.
    int Remplies() const {
        // Gives -1 when anything but blanks follows the filled run, so a gap or a stray cell
        // cannot pass as a count.
        const std::string r = Rangee(kLigne + 1);
        int n = 0;
        while (n < 20 && static_cast<uint8_t>(r[1 + n]) == kPlein)
            ++n;
        for (int i = n; i < 20; ++i) {
            if (r[1 + i] != ' ') return -1;
        }
        return n;
    }
};

std::string Ligne(int g, int m, int d) {
    return static_cast<char>(g) + std::string(20, static_cast<char>(m)) + static_cast<char>(d);
}

TEST_F(Barre, CadreEtCurseurSurLaPremiereCase) {
    EXPECT_EQ(Rangee(kLigne), Ligne(201, 205, 187));
    EXPECT_EQ(Rangee(kLigne + 1), Ligne(186, ' ', 186));
    EXPECT_EQ(Rangee(kLigne + 2), Ligne(200, 205, 188));
    EXPECT_EQ(plat::LigneCurseur(plat::P().ecran), kLigne + 1);
    EXPECT_EQ(plat::ColonneCurseur(plat::P().ecran), kColonne + 1);
}

struct CasBarre {
    uint16_t total;
    std::map<uint16_t, int> apres;  // byte count -> cells filled
};

class BarreLongueurs : public Barre, public ::testing::WithParamInterface<CasBarre> {};

// Each count from 1 to `total` is sent, as in a real transfer, but only those in `apres` are
// checked. The loop variable is 32 bits wide because a 16-bit one would wrap at 65535 and never
// end.
TEST_P(BarreLongueurs, CasesApresChaqueOctet) {
    const CasBarre& c = GetParam();
    for (uint32_t fait = 1; fait <= c.total; ++fait) {
        fic::BarreProgression(1, static_cast<uint16_t>(fait), c.total);
        const auto attendu = c.apres.find(static_cast<uint16_t>(fait));
        if (attendu != c.apres.end()) {
            ASSERT_EQ(Remplies(), attendu->second) << "after byte " << fait;
        }
    }
    // The frame is never drawn over.
    EXPECT_EQ(Rangee(kLigne), Ligne(201, 205, 187));
    EXPECT_EQ(static_cast<uint8_t>(Rangee(kLigne + 1)[21]), 186);
    EXPECT_EQ(Rangee(kLigne + 2), Ligne(200, 205, 188));
}

// One cell stands for 5 whole percent, after rounding. With a total of 3, byte 1 is 33 % and fills
// 6 cells, byte 2 is 67 % and fills 13.
INSTANTIATE_TEST_SUITE_P(
    Longueurs, BarreLongueurs,
    ::testing::Values(CasBarre{1, {{1, 20}}}, CasBarre{3, {{1, 6}, {2, 13}, {3, 20}}},
                      CasBarre{40, {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {39, 19}, {40, 20}}},
                      // 4.5 %, 14.5 % and 24.5 % round to the even 4, 14 and 24.
                      CasBarre{200, {{9, 0}, {10, 1}, {29, 2}, {30, 3}, {49, 4}, {50, 5}, {200, 20}}},
                      CasBarre{65535, {{2949, 0}, {2950, 1}, {32768, 10}, {65534, 20}, {65535, 20}}}));

// Both 2 and 3 bytes of 40 give one cell (5 % and 8 %).
TEST_F(Barre, UneCaseRedessineeQuandKNaPasGrandi) {
    fic::BarreProgression(1, 2, 40);
    fic::BarreProgression(1, 3, 40);
    // The last cell was drawn again: the cursor stands just after it.
    EXPECT_EQ(plat::ColonneCurseur(plat::P().ecran), kColonne + 2);
    EXPECT_EQ(plat::LigneCurseur(plat::P().ecran), kLigne + 1);
}

TEST(TexteProgression, OctetsDebitEtTempsRestant) {
    struct Cas {
        uint16_t fait, total;
        double ecoule;
        const char* texte;
    } cas[] = {
        {0, 100, 5.0, "0/100 octets"},
        {500, 1000, 0.5, "500/1000 octets"},  // under a second the rate means nothing yet
        {960, 16384, 1.0, "960/16384 octets, 960 o/s, reste 16 s"},
        {100, 12600, 1.0, "100/12600 octets, 100 o/s, reste 2 min 05 s"},
        {100, 6100, 1.0, "100/6100 octets, 100 o/s, reste 1 min 00 s"},
        {1000, 65535, 10.0, "1000/65535 octets, 100 o/s, reste 10 min 45 s"},
        {16384, 16384, 52.4, "16384/16384 octets, 313 o/s"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(fic::TexteProgression(c.fait, c.total, c.ecoule), c.texte) << c.texte;
}

// Beside the frame's middle row, as the clock runs; a shorter text leaves nothing of the longer
// one, and the cursor stays on the bar for the next cell.
TEST(BarreEtTexte, LeTexteSuitLHorlogeACoteDuCadre) {
    plat::Doubles& d = plat::InstallerDoubles();
    plat::Localiser(plat::P().ecran, kLigne, kColonne);
    fic::BarreProgression(0, 0, 1000);
    const auto texte = [] {
        std::string r = plat::TexteLigne(plat::P().ecran, plat::P().ecran.page, kLigne + 1).substr(kColonne + 21);
        return r.erase(r.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(texte(), " 0/1000 octets");
    d.horloge.Avancer(2.0);
    fic::BarreProgression(1, 500, 1000);
    EXPECT_EQ(texte(), " 500/1000 octets, 250 o/s, reste 2 s");
    EXPECT_EQ(plat::LigneCurseur(plat::P().ecran), kLigne + 1);
    EXPECT_EQ(plat::ColonneCurseur(plat::P().ecran), kColonne + 11);
    // A shorter text leaves nothing of the longer one.
    fic::BarreProgression(1, 999, 9999);
    EXPECT_EQ(texte(), " 999/9999 octets, 500 o/s, reste 18 s");
    d.horloge.Avancer(1.0);
    fic::BarreProgression(1, 1, 9);
    EXPECT_EQ(texte(), " 1/9 octets, 0,3 o/s, reste 24 s");
    // A new bar, on the rows below, starts its own clock.
    plat::Localiser(plat::P().ecran, kLigne + 3, kColonne);
    fic::BarreProgression(0, 0, 9);
    fic::BarreProgression(1, 3, 9);
    std::string r = plat::TexteLigne(plat::P().ecran, plat::P().ecran.page, kLigne + 4).substr(kColonne + 21);
    EXPECT_EQ(r.erase(r.find_last_not_of(' ') + 1), " 3/9 octets");
}

}  // namespace

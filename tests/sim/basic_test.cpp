// What the BASIC model accepts as a line, and what it refuses as a syntax error.
#include <gtest/gtest.h>

#include "sim/basic_analyse.h"
#include "tests/sim/pc_scripte.h"

namespace daisim {
namespace {

// Tests the BASIC model at two levels. Analyser is first given single lines, and a table fixes the
// verdict, the instruction count and whether an error text comes with it. A whole Machine then
// receives typed characters, and its RapportLigne events, its memory and its input state are read
// back.
TEST(BasicAnalyse, LignesAccepteesEtRefusees) {
    struct Cas {
        const char* ligne;
        bool ok;
        size_t instructions;
    };
    // A refused line counts 0 instructions even when it starts well: CALLM 760 POKE 662,0 lacks
    // its colon and yields none, not one.
    const Cas cas[] = {
        {"POKE #FF06,16:FOR X=748 TO 795:WAIT MEM #FF03,8:POKE X,PEEK(#FF00):NEXT X:CALLM 760:POKE 662,0", true, 7},
        {"POKE #296,0", true, 1},
        {"CALLM#A00C", true, 1},
        {"FOR I=1 TO 3:NEXT", true, 2},
        {"WAIT MEM #FF03,8,8", true, 1},
        {"POKE X+1,PEEK(X-#10)", true, 1},
        {"", true, 0},
        {"PRINT 1", false, 0},
        {"POKE 1", false, 0},
        {"WAIT #FF03,8", false, 0},
        {"FOR X=1 795", false, 0},
        {"POKE #FG,1", false, 0},
        {"CALLM 760 POKE 662,0", false, 0},
    };
    for (const Cas& c : cas) {
        const Analyse a = Analyser(c.ligne);
        EXPECT_EQ(a.ok, c.ok) << c.ligne << " : " << a.erreur;
        EXPECT_EQ(a.instructions.size(), c.instructions) << c.ligne;
        EXPECT_EQ(a.erreur.empty(), c.ok) << c.ligne;
    }
}

TEST(Basic, UneBoucleEcritEnMemoireEtUneErreurGardeLeControle) {
    Machine m;
    // The blank wakes the model; lines typed before it are ignored.
    DeposerOctet(m, ' ');
    test::Taper(m, "FOR I=4096 TO 4099:POKE I,I-4000:NEXT I\r", 30);
    test::Attendre(m, 200);  // four passes of 40 ms: what is typed meanwhile would be lost
    test::Taper(m, "PRINT\r", 30);
    test::Attendre(m, 100);
    const auto lignes = test::DeGenre<RapportLigne>(PrendreEvenements(m));
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_TRUE(lignes[0].ok);
    // I-4000 turns 4096..4099 into 96..99, one byte per address; the end bound 4100 is exclusive.
    EXPECT_EQ(std::vector<uint8_t>(m.memoire.begin() + 4096, m.memoire.begin() + 4100),
              (std::vector<uint8_t>{96, 97, 98, 99}));
    EXPECT_FALSE(lignes[1].ok);
    EXPECT_NE(lignes[1].erreur.find("syntaxe"), std::string::npos);
    EXPECT_EQ(m.basic.etat, Basic::Etat::Saisie);
}

}  // namespace
}  // namespace daisim

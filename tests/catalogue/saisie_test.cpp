// The console's line input: echo and editing keys, text answers with and without quotes, number
// answers refused and asked again.
#include "platform/saisie.h"

#include <gtest/gtest.h>

#include "platform/doubles/doubles.h"
#include "platform/runtime.h"

namespace {

// Checks line input at two levels: the pure parsers TexteDeReponse and NombreDeReponse on tables
// of lines, then LireReponse and QuestionNombre with keys queued in the fake keyboard. The
// dialogue tests install fresh doubles first, so their text starts on row 1 of an empty screen,
// and they compare both the value returned and what was echoed.
std::string Ecran() { return plat::VersTexte(plat::P().ecran, plat::P().ecran.page); }

TEST(Saisie, ReponsesTexte) {
    // Blanks before the text or the opening quote go, blanks inside quotes or at the end stay. A
    // missing closing quote is accepted, and a quote after the first character is plain text.
    const struct {
        const char* ligne;
        const char* attendu;
    } cas[] = {
        {"  AB", "AB"}, {"\"  AB\"", "  AB"}, {"  \"x y\"", "x y"}, {"\"AB", "AB"}, {"AB  ", "AB  "},
        {"", ""},       {"   ", ""},          {"A\"B", "A\"B"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(plat::TexteDeReponse(c.ligne), c.attendu) << "[" << c.ligne << "]";
}

// Both ends of the int16_t range pass and the next value out is refused. A blank line counts as 0,
// but a sign alone is no number.
TEST(Saisie, ReponsesNombreSurSeizeBits) {
    const struct {
        const char* ligne;
        std::optional<int16_t> attendu;
    } cas[] = {
        {"5", 5},
        {" -7 ", -7},
        {"+3", 3},
        {"32767", 32767},
        {"-32768", -32768},
        {"32768", std::nullopt},
        {"-32769", std::nullopt},
        {"abc", std::nullopt},
        {"", 0},
        {"   ", 0},
        {"1 2", std::nullopt},
        {"-", std::nullopt},
        {"99999999999", std::nullopt},
        {"- 5", std::nullopt},
        {"12.5", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(plat::NombreDeReponse(c.ligne), c.attendu) << "[" << c.ligne << "]";
}

TEST(Saisie, EchoRetourArriereEtEchapEditentLaLigne) {
    plat::Doubles& d = plat::InstallerDoubles();
    d.clavier.Taper("AC\bB");
    d.clavier.touches.push_back(plat::ToucheFonction(3));  // no character: ignored
    d.clavier.Taper("\x1b");                               // clears what was typed
    d.clavier.Taper("XY\b\r");
    EXPECT_EQ(plat::LireReponse("Nom"), "X");
    EXPECT_EQ(Ecran().substr(0, Ecran().find('\n')), "Nom? X");
    EXPECT_EQ(plat::P().ecran.pages[0].ligne, 2) << "Enter ends the line";
}

// The prompt takes 77 + 2 columns, so "a" fills column 80 and "bc" starts row 2. Two backspaces
// remove c and b, and Z lands in b's cell.
TEST(Saisie, RetourArriereRemonteSurUneLigneRepliee) {
    plat::Doubles& d = plat::InstallerDoubles();
    d.clavier.Taper("abc\b\bZ\r");
    EXPECT_EQ(plat::LireReponse(std::string(77, 'q')), "aZ");
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 1), std::string(77, 'q') + "? a");
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 2).substr(0, 2), "Z ");
}

// Back from the first cell of the second row: the last character of the first row goes too.
TEST(Saisie, RetourArriereEnDebutDeDeuxiemeRangeeEffaceLaFinDeLaPremiere) {
    // Here b is alone on row 2: the first backspace erases it, the second must climb to column 80
    // of row 1.
    plat::Doubles& d = plat::InstallerDoubles();
    d.clavier.Taper("ab\b\b");
    d.clavier.Taper("\r");
    EXPECT_EQ(plat::LireReponse(std::string(77, 'q')), "");
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 1), std::string(77, 'q') + "?  ") << "the a is gone";
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 2).substr(0, 2), "  ");
}

TEST(Saisie, AttendEntreLesLecturesJusquAEntree) {
    plat::Doubles& d = plat::InstallerDoubles();
    // The keyboard stays empty until the fiftieth read, so the question has to poll; the fake
    // clock advances only if it waits between polls.
    d.clavier.avantLecture = [](plat::FakeClavier& c, long lectures) {
        if (lectures == 50) c.Taper("7\r");
    };
    const double avant = d.horloge.t;
    EXPECT_EQ(plat::QuestionNombre("Type"), 7);
    EXPECT_GT(d.horloge.t - avant, 1.0) << "the polls are spaced by waits";
}

TEST(Saisie, QuestionNombreRefuseEtRedemande) {
    plat::Doubles& d = plat::InstallerDoubles();
    // "douze" is no number and 40000 is above 32767, so each is refused; " 12" passes, its typed
    // blank echoed after the prompt's own.
    d.clavier.Taper("douze\r40000\r 12\r");
    EXPECT_EQ(plat::QuestionNombre("Type"), 12);
    EXPECT_EQ(Ecran().substr(0, Ecran().find("\n\n")),
              "Type? douze\nRedo from start\nType? 40000\nRedo from start\nType?  12");
}

TEST(Saisie, ReponseNombreVideVautZeroSansRefus) {
    plat::Doubles& d = plat::InstallerDoubles();
    // The 5 is a trap: were the empty answer refused, the second question would return 5 instead
    // of 0.
    d.clavier.Taper("\r5\r");
    EXPECT_EQ(plat::QuestionNombre("Type"), 0);
    EXPECT_EQ(Ecran().substr(0, Ecran().find("\n\n")), "Type?") << "asked once";
}

}  // namespace

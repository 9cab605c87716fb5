// The print formats and the number print form.
#include "base/formats.h"

#include <gtest/gtest.h>

#include "platform/runtime.h"

namespace {

// Holds Formater and FormeNombre to literal expected strings: a table of formats with their
// values, then three numbers printed without a format.
TEST(Formats, ChampsDeChaqueSorte) {
    using V = std::vector<plat::ValeurFormat>;
    struct Cas {
        const char* format;
        V valeurs;
        const char* attendu;
    };
    // A number is right-aligned in its # signs and gets a leading % when it needs more columns:
    // -9999 fills five, -10000 needs six and comes out whole as %-10000.
    const Cas cas[] = {
        {"#####", V{5L}, "    5"},
        {"#####", V{-9999L}, "-9999"},
        {"#####", V{32767L}, "32767"},
        {"#####", V{-10000L}, "%-10000"},
        {"#####", V{-32768L}, "%-32768"},
        {"##### #####", V{1L, 12L}, "    1    12"},
        {"\\   \\", V{std::string("AB")}, "AB   "},
        {"\\   \\", V{std::string("PtrPrec")}, "PtrPr"},
        {"\\ \\|", V{std::string("XYZ")}, "XYZ|"},
        {"#####  &", V{3L, std::string("un nom entier")}, "    3  un nom entier"},
        {"a ##### b", V{}, "a "},  // stops at the first field left without a value
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(plat::Formater(c.format, c.valeurs), c.attendu) << c.format;
    }
    EXPECT_EQ(plat::ChampTexte(40).size(), 40u);
    EXPECT_EQ(plat::Formater(plat::ChampTexte(5), V{std::string("123456")}), "12345");
}

// The first column belongs to the sign, blank for zero and above, and one blank follows the
// digits.
TEST(Formats, UnNombreSEcritBlancOuSignePuisBlanc) {
    EXPECT_EQ(plat::FormeNombre(5), " 5 ");
    EXPECT_EQ(plat::FormeNombre(-5), "-5 ");
    EXPECT_EQ(plat::FormeNombre(0), " 0 ");
}

}  // namespace

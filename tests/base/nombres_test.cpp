/*
 * Checks the number formatting: decimals with a comma, and hexadecimal of fixed width.
 */
#include "base/nombres.h"

#include <gtest/gtest.h>

namespace {

// With 0 decimals the comma goes too, and rounding can carry into the units: 1.96 gives "2,0".
TEST(Decimal, VirguleEtArrondi) {
    struct Cas {
        double valeur;
        int decimales;
        const char* attendu;
    } cas[] = {
        {52.4641, 3, "52,464"}, {52.4646, 3, "52,465"}, {2.0, 2, "2,00"}, {1234567.0, 0, "1234567"},
        {0.049, 1, "0,0"},      {-1.5, 2, "-1,50"},     {1.96, 1, "2,0"}, {0.3, 0, "0"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(plat::Decimal(c.valeur, c.decimales), c.attendu) << c.valeur << " / " << c.decimales;
}

// Digits beyond the width are dropped from the left: 0x12345 on four gives "2345".
TEST(Hexa, ChiffresMajusculesDuPoidsFortAuFaible) {
    EXPECT_EQ(plat::Hexa(0x4A, 2), "4A");
    EXPECT_EQ(plat::Hexa(0x400, 4), "0400");
    EXPECT_EQ(plat::Hexa(0x12345, 4), "2345");
    EXPECT_EQ(plat::Hexa2(-1), "FF");
    EXPECT_EQ(plat::Hexa2(0x1AB), "AB");
}

}  // namespace

// The screen in a locale that is not UTF-8: every code page 437 byte keeps a visible form.
#include "base/repli_ascii.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"

namespace {

// Goes through all 256 byte values. A nonzero `acs` must be one of the listed line-drawing
// letters; otherwise `ascii` must be printable, from 32 to 126, which leaves out control codes and
// DEL.
TEST(RepliAscii, ChaqueOctetGardeUneFormeVisible) {
    // The VT100 line-drawing letters that ncurses knows (ACS_*).
    const std::string acs = "`afgjklmnopqrstuvwxyz{|}~0";
    for (int octet = 0; octet < 256; ++octet) {
        const plat::Repli r = plat::RepliDe(static_cast<uint8_t>(octet));
        if (r.acs != 0) {
            EXPECT_NE(acs.find(r.acs), std::string::npos) << "byte " << octet;
        } else {
            EXPECT_TRUE(r.ascii >= 32 && r.ascii < 127) << "byte " << octet;
        }
    }
}

TEST(RepliAscii, LettresSansAccentEtCadresEnTraits) {
    struct Cas {
        const char* glyphe;  // UTF-8
        char ascii;
        char acs;
    } cas[] = {
        {"é", 'e', 0}, {"è", 'e', 0}, {"à", 'a', 0}, {"ç", 'c', 0}, {"É", 'E', 0}, {"ô", 'o', 0}, {"ü", 'u', 0},
        {"A", 'A', 0}, {"╔", 0, 'l'}, {"═", 0, 'q'}, {"╗", 0, 'k'}, {"║", 0, 'x'}, {"╚", 0, 'm'}, {"╝", 0, 'j'},
        {"┼", 0, 'n'}, {"├", 0, 't'}, {"┤", 0, 'u'}, {"┬", 0, 'w'}, {"┴", 0, 'v'}, {"█", 0, '0'}, {"░", 0, 'a'},
    };
    for (const Cas& c : cas) {
        const std::string octet = plat::Cp437(c.glyphe);
        // Stops the test here if the glyph did not become exactly one byte, since the next line
        // reads octet[0].
        ASSERT_EQ(octet.size(), 1u) << c.glyphe;
        const plat::Repli r = plat::RepliDe(static_cast<uint8_t>(octet[0]));
        EXPECT_EQ(r.acs, c.acs) << c.glyphe;
        // For line-drawing glyphs the table's `ascii` of 0 is only a filler, so it is not
        // compared.
        if (c.acs == 0) {
            EXPECT_EQ(r.ascii, c.ascii) << c.glyphe;
        }
    }
}

}  // namespace

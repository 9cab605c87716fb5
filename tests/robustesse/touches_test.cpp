// What the key decoder must make of terminal bytes that are not well-formed letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/decodeur_touches.h"

namespace {

std::vector<std::string> Decoder(const std::string& octets) {
    std::vector<std::string> touches;
    plat::DecodeurTouches d([&](const std::string& t) { touches.push_back(t); });
    for (char c : octets)
        d.Ajouter(c);
    d.Ecoule(plat::kDelaiEchapMs);
    return touches;
}

// A longer form of an ASCII character, or a lead that starts no letter, must not give that
// character: F8 80 9B used to reach the program as an Escape and end it.
TEST(DecodeurTouches, OctetsUtf8MalFormesNeDonnentNiEchapNiControle) {
    struct Cas {
        const char* nom;
        std::string octets;
    };
    const Cas cas[] = {
        {"tête F8 sur trois octets", "\xF8\x80\x9B"},   {"Échap en trois octets", "\xE0\x80\x9B"},
        {"Échap en quatre octets", "\xF0\x80\x80\x9B"}, {"Échap en deux octets", "\xC0\x9B"},
        {"au-delà de U+10FFFF", "\xF4\x90\x80\x80"},    {"demi-code UTF-16", "\xED\xA0\x80"},
    };
    for (const Cas& c : cas)
        EXPECT_TRUE(Decoder(c.octets).empty()) << c.nom;
}

TEST(DecodeurTouches, LettresUtf8BienFormeesPassentToujours) {
    EXPECT_EQ(Decoder("\xC3\xA9"), std::vector<std::string>{"\x82"});       // é
    EXPECT_EQ(Decoder("\xE2\x96\x91"), std::vector<std::string>{"\xB0"});   // ░
    EXPECT_EQ(Decoder("\xF0\x9F\x98\x80"), std::vector<std::string>{"?"});  // not in the code page
}

}  // namespace

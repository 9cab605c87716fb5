/*
 * Checks the service's own checksum, driven by a mode argument, and the five-digit names of the
 * data files. ChecksumDe shows the order of calls: mode 0 gives the starting value, then mode 1
 * takes the running sum and one byte.
 */
#include "host/fileservice/checksum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/fileservice/acces_fic.h"

namespace {

int16_t ChecksumDe(const std::vector<int>& octets) {
    int16_t somme = fic::CalculChecksum(0, 0, 0);
    for (int o : octets)
        somme = fic::CalculChecksum(1, somme, static_cast<int16_t>(o));
    return somme;
}

TEST(CalculChecksum, SommesConnues) {
    struct Cas {
        const char* nom;
        std::vector<int> octets;
        int attendu;
    } cas[] = {
        {"rien", {}, 0x56},
        {"longueur 00 10", {0x00, 0x10}, 0x79},
        {"abc", {'a', 'b', 'c'}, 0xF6},
        {"bit 7 revient en bit 0", {0x56 ^ 0x80}, 0x01},
        {"longueur 00 00", {0x00, 0x00}, 0x59},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ChecksumDe(c.octets), c.attendu) << c.nom;
}

// Mode 0 ignores its other arguments. Mode 2 gives 0 for equal sums and nonzero otherwise, while
// an unknown mode hands the sum back unchanged.
TEST(CalculChecksum, ModesDeComparaisonEtInconnus) {
    EXPECT_EQ(fic::CalculChecksum(0, 0x12, 0x34), 0x56);
    EXPECT_EQ(fic::CalculChecksum(2, 0x79, 0x79), 0);
    EXPECT_EQ(fic::CalculChecksum(2, 0x79, 0x78), 0x01);
    for (int16_t mode : {3, 5, -1})
        EXPECT_EQ(fic::CalculChecksum(mode, 0x79, 0x10), 0x79) << mode;
}

TEST(NomDOS, CinqChiffres) {
    EXPECT_EQ(fic::NomDOS(7), "00007");
    EXPECT_EQ(fic::NomDOS(42), "00042");
    EXPECT_EQ(fic::NomDOS(123), "00123");
    EXPECT_EQ(fic::NomDOS(12345), "12345");
}

}  // namespace

#include <gtest/gtest.h>

#include <set>

#include "host/link/chargeur_dai.h"

namespace {

using dai::ImageChargeur;

uint16_t Mot(const ImageChargeur& image, int offset) {
    return static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8));
}

std::set<int> PositionsDifferentes(const ImageChargeur& a, const ImageChargeur& b) {
    std::set<int> positions;
    for (int i = 0; i < dai::kTailleChargeur; ++i)
        if (a[i] != b[i]) positions.insert(i);
    return positions;
}

// The offsets of the 50 address words, written out here from the loader's listing rather than
// taken from the table the code relocates with: a wrong offset there shows as a difference here.
constexpr int kOffsetsListing[] = {
    0x006, 0x010, 0x018, 0x01E, 0x022, 0x026, 0x02E, 0x031, 0x037, 0x03D,  //
    0x043, 0x061, 0x066, 0x06A, 0x072, 0x078, 0x07C, 0x081, 0x086, 0x08D,  //
    0x092, 0x097, 0x09C, 0x09F, 0x0A6, 0x0A9, 0x0B0, 0x0B3, 0x0B6, 0x0BA,  //
    0x0BF, 0x0C2, 0x0CD, 0x0D0, 0x0D3, 0x0D6, 0x0DA, 0x0DE, 0x0E4, 0x0E9,  //
    0x0EC, 0x0FA, 0x105, 0x10E, 0x113, 0x11C, 0x121, 0x126, 0x12D, 0x132,  //
};

TEST(Chargeur, LesBuildsNeDifferentQueParLesMotsReloges) {
    std::set<int> mots, hauts;
    for (int offset : kOffsetsListing) {
        mots.insert({offset, offset + 1});
        hauts.insert(offset + 1);
    }
    ASSERT_EQ(mots.size(), 100u) << "two address words overlap";

    EXPECT_EQ(PositionsDifferentes(dai::kChargeur02EC, dai::kChargeur2000), mots);
    EXPECT_EQ(PositionsDifferentes(dai::kChargeur02EC, dai::kChargeurA000), mots);
    // 0x2000 and 0xA000 are 0x8000 apart: the low bytes of the words agree.
    EXPECT_EQ(PositionsDifferentes(dai::kChargeur2000, dai::kChargeurA000), hauts);
    EXPECT_EQ(hauts.size(), 50u);
    for (int offset : kOffsetsListing) {
        EXPECT_EQ(Mot(dai::kChargeur2000, offset), Mot(dai::kChargeur02EC, offset) + 0x1D14) << "offset " << offset;
        EXPECT_EQ(Mot(dai::kChargeurA000, offset), Mot(dai::kChargeur02EC, offset) + 0x9D14) << "offset " << offset;
    }
}

TEST(Chargeur, ChaqueMotRelogePointeDansLeProgramme) {
    for (uint16_t offset : dai::kMotsReloges) {
        const int mot = Mot(dai::kChargeur02EC, offset);
        EXPECT_GE(mot, 0x02EC) << "offset " << offset;
        EXPECT_LE(mot, 0x02EC + 0x136) << "offset " << offset;
    }
}

TEST(Chargeur, ValeursCalculeesALaMain) {
    struct Cas {
        const char* build;
        const ImageChargeur& image;
        int offset;
        uint16_t mot;
    };
    const Cas cas[] = {
        // The first address after the program, stored by the installer.
        {"02EC", dai::kChargeur02EC, 0x043, 0x0422},
        {"2000", dai::kChargeur2000, 0x043, 0x2136},
        {"A000", dai::kChargeurA000, 0x043, 0xA136},
        // The byte-read loop jumps back to the origin itself.
        {"2000", dai::kChargeur2000, 0x006, 0x2000},
        {"A000", dai::kChargeurA000, 0x006, 0xA000},
        // HL = origin + 48, where the second stage lands.
        {"2000", dai::kChargeur2000, 0x010, 0x2030},
        {"A000", dai::kChargeurA000, 0x010, 0xA030},
        // The send loop polls from origin + 0xF4; the last word calls "wait for a byte".
        {"A000", dai::kChargeurA000, 0x0FA, 0xA0F4},
        {"2000", dai::kChargeur2000, 0x132, 0x2109},
        {"A000", dai::kChargeurA000, 0x132, 0xA109},
        // Fixed DAI addresses are not relocated: a firmware vector and the firmware call.
        {"2000", dai::kChargeur2000, 0x034, 0x02CF},
        {"A000", dai::kChargeurA000, 0x05A, 0xDEB8},
        {"A000", dai::kChargeurA000, 0x001, 0xFF03},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Mot(c.image, c.offset), c.mot) << c.build << " at offset " << std::hex << c.offset;
    EXPECT_EQ(dai::kChargeurA000[dai::kTailleChargeur - 1], 0xC9) << "the image ends on RET";
}

}  // namespace

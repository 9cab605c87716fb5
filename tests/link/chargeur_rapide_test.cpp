#include "host/link/chargeur_rapide.h"

#include <gtest/gtest.h>

#include <set>
#include <span>

namespace {

using Image = std::span<const uint8_t>;

uint16_t Mot(Image image, int offset) { return static_cast<uint16_t>(image[offset] | (image[offset + 1] << 8)); }

// The length of an 8080 instruction from its opcode; 0 for the Z80-only opcodes, which the DAI's
// processor does not have.
int Longueur8080(uint8_t op) {
    for (uint8_t z80 : {0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0xCB, 0xD9, 0xDD, 0xED, 0xFD})
        if (op == z80) return 0;
    if ((op & 0xC7) == 0x06 || (op & 0xC7) == 0xC6 || op == 0xD3 || op == 0xDB) return 2;       // MVI, ALU imm, OUT, IN
    if ((op & 0xCF) == 0x01 || op == 0x22 || op == 0x2A || op == 0x32 || op == 0x3A) return 3;  // LXI, SHLD...
    if ((op & 0xC7) == 0xC2 || (op & 0xC7) == 0xC4 || op == 0xC3 || op == 0xCD) return 3;       // jumps, calls
    return 1;
}

// Offsets of the 3-byte instructions whose operand points inside the program (origin 0x02EC).
std::set<int> MotsInternes(Image image, int debut, int fin) {
    std::set<int> mots;
    for (int pc = debut; pc < fin;) {
        const int n = Longueur8080(image[pc]);
        EXPECT_NE(n, 0) << "opcode Z80 " << std::hex << int(image[pc]) << " at " << pc;
        if (n == 0) return mots;
        if (n == 3) {
            const int cible = Mot(image, pc + 1);
            if (cible >= 0x02EC && cible <= 0x02EC + static_cast<int>(image.size())) mots.insert(pc + 1);
        }
        pc += n;
        EXPECT_LE(pc, fin) << "an instruction runs past the routine";
    }
    return mots;
}

TEST(ChargeurRapide, SeulsRblkEtLaSuiteChangentEtLeCodeEst8080) {
    for (int i = 0; i < dai::kTailleChargeur; ++i) {
        if (i >= dai::kDebutRblk && i < dai::kFinRblk) continue;
        if (i == dai::kMotFinChargeur || i == dai::kMotFinChargeur + 1) continue;
        if (i == dai::kAppelInstallation + 1 || i == dai::kAppelInstallation + 2) continue;
        ASSERT_EQ(dai::kChargeurRapide02EC[i], dai::kChargeur02EC[i]) << "offset " << i;
    }
    // The heap starts past the whole loader, the code after the normal image included.
    EXPECT_EQ(Mot(dai::kChargeurRapide02EC, dai::kMotFinChargeur), 0x02EC + dai::kTailleChargeurRapide);
    // The installer's call of the firmware goes through the routine that sets the write vectors,
    // which ends by jumping to that firmware routine.
    EXPECT_EQ(Mot(dai::kChargeurRapide02EC, dai::kAppelInstallation + 1), 0x02EC + dai::kCrochet);
    EXPECT_EQ(dai::kChargeurRapide02EC[dai::kWopen - 3], 0xC3);
    EXPECT_EQ(Mot(dai::kChargeurRapide02EC, dai::kWopen - 2), 0xDEB8);
    // The new RBLK is 8080 code from its first byte to EOT, and so is the code after the normal
    // image; their address words are exactly the operands that point inside the program.
    std::set<int> internes = MotsInternes(dai::kChargeurRapide02EC, dai::kDebutRblk, dai::kFinRblk);
    internes.merge(MotsInternes(dai::kChargeurRapide02EC, dai::kDebutSuite, dai::kTexteEcriture));
    std::set<int> listes;
    for (uint16_t m : dai::kMotsRelogesRapide)
        if ((m >= dai::kDebutRblk && m < dai::kFinRblk) || m >= dai::kDebutSuite) listes.insert(m);
    EXPECT_EQ(internes, listes);
    // Outside RBLK the words are the normal build's.
    std::set<int> dehors, normaux;
    for (uint16_t m : dai::kMotsRelogesRapide)
        if (m != dai::kAppelInstallation + 1 && (m < dai::kDebutRblk || (m >= dai::kFinRblk && m < dai::kDebutSuite)))
            dehors.insert(m);
    for (uint16_t m : dai::kMotsReloges)
        if (m < dai::kDebutRblk || m >= dai::kFinRblk) normaux.insert(m);
    EXPECT_EQ(dehors, normaux);
    // The first stage checks nothing but bytes: the whole image stays 8080, up to the text the
    // write calls show.
    MotsInternes(dai::kChargeurRapide02EC, 0, dai::kTexteEcriture);
}

TEST(ChargeurRapide, LesTroisBuildsSuiventLaMemeRegle) {
    struct Cas {
        const char* nom;
        const dai::ImageRapide& image;
        uint16_t origine;
    } cas[] = {{"2000", dai::kChargeurRapide2000, 0x2000}, {"A000", dai::kChargeurRapideA000, 0xA000}};
    std::set<int> mots;
    for (uint16_t m : dai::kMotsRelogesRapide)
        mots.insert({m, m + 1});
    ASSERT_EQ(mots.size(), 2 * dai::kMotsRelogesRapide.size()) << "two address words overlap";
    for (const Cas& c : cas) {
        for (int i = 0; i < dai::kTailleChargeurRapide; ++i) {
            if (mots.count(i)) continue;
            EXPECT_EQ(c.image[i], dai::kChargeurRapide02EC[i]) << c.nom << " offset " << i;
        }
        for (uint16_t m : dai::kMotsRelogesRapide) {
            EXPECT_EQ(Mot(c.image, m), Mot(dai::kChargeurRapide02EC, m) - 0x02EC + c.origine) << c.nom << " " << m;
        }
        // The streamed read loops on itself; the end of the program is where the normal build has it.
        EXPECT_EQ(Mot(c.image, 0x0C9), c.origine + 0x0C1) << c.nom;
        EXPECT_EQ(Mot(c.image, dai::kMotFinChargeur), c.origine + dai::kTailleChargeurRapide) << c.nom;
    }
    // The normal builds are untouched by the fast ones' existence.
    EXPECT_EQ(dai::kChargeur2000, dai::Reloger(dai::kChargeur02EC, 0x1D14));
}

}  // namespace

// The fast builds of the loader ("rapide"): the first stage, installer, LOAD, EOT and helpers of
// the normal builds, but an RBLK that asks with request code 5 and takes the block's n + 4 bytes
// back to back at line speed, without an ACK before each byte. The first stage already receives
// the second stage this way, so the DAI is known to keep up.
//
// The receive loop looks at the interface's overrun bit with every byte. A lost byte does not
// end the block early (the PC would still be streaming into the DAI's dialogue close): the loop
// goes on counting until the PC's filler bytes have made up the count, then fails the block.
// Before its SI the DAI sends one result byte (kResultat...), so that the PC learns the block's
// fate from the DAI itself. The code that does not fit in the normal build's RBLK follows the
// normal image (from kTailleChargeur on), and the memory-layout words point past it.
//
// Held as the build for origin 0x02EC; 0x2000 and 0xA000 are derived by adding the same
// constants as for the normal builds to the address words listed below.
#pragma once

#include <array>
#include <cstdint>

#include "base/protocole_dai.h"
#include "host/link/chargeur_dai.h"
#include "host/link/decodeur_rapide.h"

namespace dai {

inline constexpr int kDebutRblk = 0x08A;  // the RBLK routine, replaced in the fast build
inline constexpr int kFinRblk = 0x0E3;    // where EOT begins, as in the normal build

// 0x08A to 0x0E2 of the fast build for origin 0x02EC, 8080 code only. Registers in the loop: BC
// the count, D the running sum, E the overrun mark (0 or 2), HL the store pointer.
// clang-format off
inline constexpr std::array<uint8_t, kFinRblk - kDebutRblk> kRblkRapide02EC = {
    // RBLK (0x08A)
    0xC5,              // PUSH B
    0xD5,              // PUSH D
    0xCD, 0x05, 0x04,  // CALL 0405h        open a dialogue
    0x3E, 0x05,        // MVI  A,05h        request code 5: streamed block
    0xCD, 0xDF, 0x03,  // CALL 03DFh        send it
    0x3E, 0x06,        // MVI  A,06h
    0xCD, 0xF5, 0x03,  // CALL 03F5h        wait for the PC's ACK
    0x11, 0x00, 0x56,  // LXI  D,5600h      sum 56h, no overrun yet
    0xCD, 0xAD, 0x03,  // CALL 03ADh        length, high byte
    0x47,              // MOV  B,A
    0xCD, 0xAD, 0x03,  // CALL 03ADh        length, low byte
    0x4F,              // MOV  C,A
    0xCD, 0xAD, 0x03,  // CALL 03ADh        length checksum, summed: D is 0 when it matched
    0x7A,              // MOV  A,D
    0xB7,              // ORA  A
    0x3E, plat::kResultatLongueur,  // MVI A,'1'  (flags kept)
    0xC2, 0x32, 0x04,  // JNZ  the compressed block (kDebutDecodeur), which refuses any other sum
    0x16, 0x56,        // MVI  D,56h
    // data loop (0x0B0)
    0xCD, 0xAD, 0x03,  // CALL 03ADh
    0x77,              // MOV  M,A
    0x23,              // INX  H
    0x0B,              // DCX  B
    0x78,              // MOV  A,B
    0xB1,              // ORA  C
    0xC2, 0x9C, 0x03,  // JNZ  039Ch        a length of 0 would mean 65536, as in the normal build
    0xCD, 0xAD, 0x03,  // CALL 03ADh        block checksum: D is 0 when it matched
    0xC3, 0x22, 0x04,  // JMP  0422h        the block's result
    // read one byte, mark an overrun, add the byte to the sum (0x0C1); A = the byte
    0x3A, 0x03, 0xFF,  // LDA  0FF03h       status
    0xE6, 0x0A,        // ANI  0Ah          a byte waits (08h), one was lost (02h)
    0xFE, 0x08,        // CPI  08h
    0xDA, 0xAD, 0x03,  // JC   03ADh        no byte yet (a loss alone is told again with the next one)
    0xE6, 0x02,        // ANI  02h
    0xB3,              // ORA  E
    0x5F,              // MOV  E,A          E keeps 2 once a byte was lost
    0x3A, 0x00, 0xFF,  // LDA  0FF00h       the byte; reading it clears the overrun bit
    0xF5,              // PUSH PSW
    0xAA,              // XRA  D
    0x07,              // RLC
    0x57,              // MOV  D,A
    0xF1,              // POP  PSW
    0xC9,              // RET
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // free, up to EOT
};

inline constexpr int kDebutSuite = kTailleChargeur;  // the code after the normal image
inline constexpr int kTailleSuite = 0x22;
inline constexpr int kTailleEcriture = 0x91;
// After the write calls: a failed block's rest, dropped from the line before the SI.
inline constexpr int kVidage = kDebutSuite + kTailleSuite + kTailleEcriture;
inline constexpr int kRetourVidage = kDebutSuite + 0x1A;  // the close, in the block's result

constexpr uint8_t Bas(int offset) { return static_cast<uint8_t>((0x02EC + offset) & 0xFF); }
constexpr uint8_t Haut(int offset) { return static_cast<uint8_t>((0x02EC + offset) >> 8); }

// From kDebutSuite (0x136, address 0422h at origin 0x02EC): the block's result, sent before SI.
inline constexpr std::array<uint8_t, kTailleSuite> kSuiteRapide02EC = {
    // after the block checksum (0x136)
    0x3E, plat::kResultatDebordement,  // MVI A,'3'
    0x1C,              // INR  E
    0x1D,              // DCR  E            Z when no byte was lost
    0xC2, 0x32, 0x04,  // JNZ  0432h
    0x7A,              // MOV  A,D
    0xB7,              // ORA  A            Z when the block checksum matched
    0x3E, plat::kResultatBlocFaux,     // MVI A,'2'
    0xC2, 0x32, 0x04,  // JNZ  0432h
    0x3E, plat::kResultatPasse,        // MVI A,'0'
    // the result byte in A (0x146)
    0xCD, 0xDF, 0x03,  // CALL 03DFh        sent (A and the flags kept)
    0xFE, plat::kResultatLongueur,   // CPI '1'  carry set exactly for '0'
    0x3E, 0x00,        // MVI  A,00h
    0xD2, Bas(kVidage), Haut(kVidage),  // JNC  the line's rest, dropped; back here with A = 2
    // (0x150)
    0xCD, 0x15, 0x04,  // CALL 0415h        close the dialogue (keeps A and the flags)
    0x00, 0x00,        // NOP, NOP
    0xD1,              // POP  D
    0xC1,              // POP  B
    0xC9,              // RET
};

static_assert(plat::kResultatPasse < plat::kResultatLongueur && plat::kResultatPasse < plat::kResultatBlocFaux &&
              plat::kResultatPasse < plat::kResultatDebordement);  // the CPI above

// The write calls, after the block's result (from 0x158). The installer's call of the firmware at
// kAppelInstallation goes to the first routine here, which points WOPEN, WBLK and WCLOSE at the
// loader and then goes on to that firmware routine. The DAI streams what it writes, computing the
// checksums as it sends; the PC answers each block with a result byte before the SI. The ROM's
// callers check no error, so the loader only makes sure a refused SAVE still ends.
inline constexpr int kDebutEcriture = kDebutSuite + static_cast<int>(kSuiteRapide02EC.size());
inline constexpr int kAppelInstallation = 0x059;  // CALL 0DEB8h in the installer
inline constexpr int kCrochet = kDebutEcriture;  // sets the write vectors
inline constexpr int kEnvoiSomme = kCrochet + 0x15;
inline constexpr int kWopen = kEnvoiSomme + 0x07;
inline constexpr int kWblk = kWopen + 0x2D;
inline constexpr int kWclose = kWblk + 0x3B;

// clang-format off
inline constexpr std::array<uint8_t, kTailleEcriture> kEcritureRapide02EC = {
    // the write vectors (0x158)
    0x21, Bas(kWopen), Haut(kWopen),    // LXI  H,WOPEN
    0x22, 0xC6, 0x02,                   // SHLD 02C6h
    0x21, Bas(kWblk), Haut(kWblk),      // LXI  H,WBLK
    0x22, 0xC9, 0x02,                   // SHLD 02C9h
    0x21, Bas(kWclose), Haut(kWclose),  // LXI  H,WCLOSE
    0x22, 0xCC, 0x02,                   // SHLD 02CCh
    0xC3, 0xB8, 0xDE,                   // JMP  0DEB8h       the firmware routine the installer called
    // send A, add it to the sum in B (0x16D)
    0xCD, 0xDF, 0x03,                   // CALL 03DFh        sent (A kept)
    0xA8,                               // XRA  B
    0x07,                               // RLC
    0x47,                               // MOV  B,A
    0xC9,                               // RET
    // WOPEN (0x174): A the type byte, HL the name (its length, then its characters)
    0xC5,                               // PUSH B
    0x4F,                               // MOV  C,A
    0xCD, 0x05, 0x04,                   // CALL 0405h        open a dialogue
    0x3E, plat::kWOPEN,                 // MVI  A,06h
    0xCD, 0xDF, 0x03,                   // CALL 03DFh
    0x79,                               // MOV  A,C
    0xCD, 0xDF, 0x03,                   // CALL 03DFh        the type byte
    0x5E,                               // MOV  E,M
    0x16, 0x00,                         // MVI  D,00h        DE = the name's length
    0x23,                               // INX  H
    0x7B,                               // MOV  A,E
    0xCD, 0xDF, 0x03,                   // CALL 03DFh
    0x4B,                               // MOV  C,E
    0x06, 0x56,                         // MVI  B,56h
    0x79,                               // MOV  A,C          (0x18D)
    0xB7,                               // ORA  A
    0xCA, Bas(kWopen + 0x27), Haut(kWopen + 0x27),  // JZ   the close
    0x7E,                               // MOV  A,M
    0xCD, Bas(kEnvoiSomme), Haut(kEnvoiSomme),      // CALL send and sum
    0x23,                               // INX  H
    0x0D,                               // DCR  C
    0xC3, Bas(kWopen + 0x19), Haut(kWopen + 0x19),  // JMP  0x18D
    0xCD, 0x15, 0x04,                   // CALL 0415h        close the dialogue (0x19B)
    0x78,                               // MOV  A,B          the name block's checksum; HL past the name
    0xC1,                               // POP  B
    0xC9,                               // RET
    // WBLK (0x1A1): HL the first byte, DE the length
    0xC5,                               // PUSH B
    0xD5,                               // PUSH D
    0xCD, 0x05, 0x04,                   // CALL 0405h
    0x3E, plat::kWBLK,                  // MVI  A,07h
    0xCD, 0xDF, 0x03,                   // CALL 03DFh
    0x3E, 0x06,                         // MVI  A,06h
    0xCD, 0xF5, 0x03,                   // CALL 03F5h        the PC is ready
    0x06, 0x56,                         // MVI  B,56h
    0x7A,                               // MOV  A,D
    0xCD, Bas(kEnvoiSomme), Haut(kEnvoiSomme),      // CALL send and sum: length, high byte
    0x7B,                               // MOV  A,E
    0xCD, Bas(kEnvoiSomme), Haut(kEnvoiSomme),      // CALL send and sum: low byte
    0x78,                               // MOV  A,B
    0xCD, 0xDF, 0x03,                   // CALL 03DFh        the length checksum
    0x06, 0x56,                         // MVI  B,56h
    0x7A,                               // MOV  A,D          (0x1C0)
    0xB3,                               // ORA  E
    0xCA, Bas(kWblk + 0x2D), Haut(kWblk + 0x2D),    // JZ   the block checksum
    0x7E,                               // MOV  A,M
    0xCD, Bas(kEnvoiSomme), Haut(kEnvoiSomme),      // CALL send and sum
    0x23,                               // INX  H
    0x1B,                               // DCX  D
    0xC3, Bas(kWblk + 0x1F), Haut(kWblk + 0x1F),    // JMP  0x1C0
    0x78,                               // MOV  A,B          (0x1CE)
    0xCD, 0xDF, 0x03,                   // CALL 03DFh        the block checksum
    0xCD, 0xEC, 0x02,                   // CALL 02ECh        the PC's result byte
    0xCD, 0x15, 0x04,                   // CALL 0415h        close the dialogue
    0x78,                               // MOV  A,B          the block checksum; HL past the block
    0xD1,                               // POP  D
    0xC1,                               // POP  B
    0xC9,                               // RET
    // WCLOSE (0x1DC)
    0xCD, 0x05, 0x04,                   // CALL 0405h
    0x3E, plat::kWCLOSE,                // MVI  A,08h
    0xCD, 0xDF, 0x03,                   // CALL 03DFh
    0xCD, 0x15, 0x04,                   // CALL 0415h
    0xAF,                               // XRA  A
    0xC9,                               // RET
};
static_assert(kWclose + 0x0D - kDebutEcriture == kTailleEcriture);

// A block refused at once leaves the PC streaming until it reads the result byte, and the bytes
// already on their way keep coming after it has dropped the rest. Any of them may be an ACK (06h),
// which the dialogue's close would take for the PC's: the DAI would then be one ACK ahead in
// every dialogue after. So a failed block reads and drops what comes until the line has been
// quiet for about 55 ms (2048 turns of 54 cycles at 2 MHz), longer than the PC's 20 ms filler
// steps, and only then sends its SI.
inline constexpr std::array<uint8_t, 0x20> kVidageRapide02EC = {
    // (kVidage) the flags of the result's CPI kept for the close
    0xF5,                               // PUSH PSW
    0xE5,                               // PUSH H
    0x21, 0x00, 0x08,                   // LXI  H,0800h      (kVidage + 2) quiet turns still to go
    0x3A, 0x03, 0xFF,                   // LDA  0FF03h       (kVidage + 5) status
    0xE6, 0x08,                         // ANI  08h          a byte waits
    0xCA, Bas(kVidage + 0x13), Haut(kVidage + 0x13),  // JZ   one quiet turn
    0x3A, 0x00, 0xFF,                   // LDA  0FF00h       dropped
    0xC3, Bas(kVidage + 2), Haut(kVidage + 2),        // JMP  the count again
    0x2B,                               // DCX  H            (kVidage + 0x13)
    0x7C,                               // MOV  A,H
    0xB5,                               // ORA  L
    0xC2, Bas(kVidage + 5), Haut(kVidage + 5),        // JNZ  the status again
    0xE1,                               // POP  H
    0xF1,                               // POP  PSW
    0x3E, 0x02,                         // MVI  A,02h        failed: A = 2, carry clear
    0xC3, Bas(kRetourVidage), Haut(kRetourVidage),    // JMP  the close
};
// clang-format on

// The compressed block's code, after everything else so that nothing before it moves.
inline constexpr int kDebutDecodeur = kVidage + static_cast<int>(kVidageRapide02EC.size());
inline constexpr int kSautDecodeur = 0x0AB;  // RBLK's JNZ after the length checksum
inline constexpr int kTailleChargeurRapide = kDebutDecodeur + kTailleDecodeur;
using ImageRapide = std::array<uint8_t, kTailleChargeurRapide>;

// Offsets of the address words of the fast build: those of the normal build outside RBLK, RBLK's
// own, and those of the code after the normal image.
inline constexpr std::array<uint16_t, 80> kMotsRelogesAvantDecodeur = {
    0x006, 0x010, 0x018, 0x01E, 0x022, 0x026, 0x02E, 0x031, 0x037, 0x03D, 0x043, 0x05A, 0x061, 0x066, 0x06A, 0x072,
    0x078, 0x07C, 0x081, 0x086, 0x08D, 0x092, 0x097, 0x09D, 0x0A1, 0x0A5, 0x0AC, 0x0B1, 0x0B9, 0x0BC, 0x0BF, 0x0C9,
    0x0E4, 0x0E9, 0x0EC, 0x0FA, 0x105, 0x10E, 0x113, 0x11C, 0x121, 0x126, 0x12D, 0x132, 0x13B, 0x142, 0x147, 0x14E,
    0x151, 0x159, 0x15F, 0x165, 0x16E, 0x177, 0x17C, 0x180, 0x188, 0x190, 0x194, 0x199, 0x19C, 0x1A4, 0x1A9, 0x1AE,
    0x1B4, 0x1B8, 0x1BC, 0x1C3, 0x1C7, 0x1CC, 0x1D0, 0x1D3, 0x1D6, 0x1DD, 0x1E2, 0x1E5, 0x1F4, 0x1FA, 0x200, 0x207,
};
// clang-format on

constexpr std::array<uint16_t, kMotsRelogesAvantDecodeur.size() + kMotsDecodeur.size()> MotsRelogesRapide() {
    std::array<uint16_t, kMotsRelogesAvantDecodeur.size() + kMotsDecodeur.size()> mots{};
    size_t i = 0;
    for (uint16_t m : kMotsRelogesAvantDecodeur)
        mots[i++] = m;
    for (uint16_t m : kMotsDecodeur)
        mots[i++] = static_cast<uint16_t>(kDebutDecodeur + m);
    return mots;
}
inline constexpr auto kMotsRelogesRapide = MotsRelogesRapide();

// Where the installer sets the heap's start: past the whole loader.
inline constexpr int kMotFinChargeur = 0x043;

constexpr ImageRapide ComposerRapide() {
    ImageRapide image{};
    for (int i = 0; i < kTailleChargeur; ++i)
        image[i] = kChargeur02EC[i];
    for (int i = kDebutRblk; i < kFinRblk; ++i)
        image[i] = kRblkRapide02EC[i - kDebutRblk];
    for (int i = kDebutSuite; i < kDebutEcriture; ++i)
        image[i] = kSuiteRapide02EC[i - kDebutSuite];
    for (int i = kDebutEcriture; i < kVidage; ++i)
        image[i] = kEcritureRapide02EC[i - kDebutEcriture];
    for (int i = kVidage; i < kDebutDecodeur; ++i)
        image[i] = kVidageRapide02EC[i - kVidage];
    constexpr auto decodeur = SectionDecodeur(kDebutDecodeur);
    for (int i = kDebutDecodeur; i < kTailleChargeurRapide; ++i)
        image[i] = decodeur[i - kDebutDecodeur];
    image[kSautDecodeur + 1] = Bas(kDebutDecodeur);
    image[kSautDecodeur + 2] = Haut(kDebutDecodeur);
    image[kAppelInstallation + 1] = Bas(kCrochet);
    image[kAppelInstallation + 2] = Haut(kCrochet);
    const int fin = 0x02EC + kTailleChargeurRapide;
    image[kMotFinChargeur] = static_cast<uint8_t>(fin & 0xFF);
    image[kMotFinChargeur + 1] = static_cast<uint8_t>(fin >> 8);
    return image;
}

inline constexpr ImageRapide kChargeurRapide02EC = ComposerRapide();
inline constexpr ImageRapide kChargeurRapide2000 = RelogerMots(kChargeurRapide02EC, kMotsRelogesRapide, 0x1D14);
inline constexpr ImageRapide kChargeurRapideA000 = RelogerMots(kChargeurRapide02EC, kMotsRelogesRapide, 0x9D14);

}  // namespace dai

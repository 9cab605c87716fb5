// The fast builds of the loader ("rapide"): the same 310 bytes, first stage, installer, LOAD,
// EOT and helpers as the normal builds, but an RBLK that asks with request code 5 and takes the
// block's n + 4 bytes back to back at line speed, without an ACK before each byte. The first
// stage already receives the second stage this way, so the DAI is known to keep up.
//
// The receive loop looks at the interface's overrun bit with every byte. A lost byte does not
// end the block early (the PC would still be streaming into the DAI's dialogue close): the loop
// goes on counting until the PC's filler bytes have made up the count, then fails the block.
//
// Held as the build for origin 0x02EC; 0x2000 and 0xA000 are derived by adding the same
// constants as for the normal builds to the address words listed below.
#pragma once

#include <array>
#include <cstdint>

#include "host/link/chargeur_dai.h"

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
    0xCD, 0xB7, 0x03,  // CALL 03B7h        length, high byte
    0x47,              // MOV  B,A
    0xCD, 0xB7, 0x03,  // CALL 03B7h        length, low byte
    0x4F,              // MOV  C,A
    0xCD, 0xB7, 0x03,  // CALL 03B7h        length checksum, summed: D is 0 when it matched
    0x7A,              // MOV  A,D
    0xB7,              // ORA  A            (carry clear)
    0xC2, 0xAF, 0x03,  // JNZ  03AFh        refused at once, as the normal build does
    0x16, 0x56,        // MVI  D,56h
    // data loop (0x0AE)
    0xCD, 0xB7, 0x03,  // CALL 03B7h
    0x77,              // MOV  M,A
    0x23,              // INX  H
    0x0B,              // DCX  B
    0x78,              // MOV  A,B
    0xB1,              // ORA  C
    0xC2, 0x9A, 0x03,  // JNZ  039Ah        a length of 0 would mean 65536, as in the normal build
    0xCD, 0xB7, 0x03,  // CALL 03B7h        block checksum: D is 0 when it matched
    0x7A,              // MOV  A,D
    0xB3,              // ORA  E            0 only if the checksum matched and no byte was lost
    0xFE, 0x01,        // CPI  01h          carry set exactly when A is 0
    0xDA, 0xB1, 0x03,  // JC   03B1h
    // failure (0x0C3): carry is clear on both ways in
    0x3E, 0x02,        // MVI  A,02h
    // end (0x0C5)
    0xCD, 0x15, 0x04,  // CALL 0415h        close the dialogue (keeps A and the flags)
    0xD1,              // POP  D
    0xC1,              // POP  B
    0xC9,              // RET
    // read one byte, mark an overrun, add the byte to the sum (0x0CB); A = the byte, carry clear
    0x3A, 0x03, 0xFF,  // LDA  0FF03h       status
    0xE6, 0x0A,        // ANI  0Ah          a byte waits (08h), one was lost (02h)
    0xFE, 0x08,        // CPI  08h
    0xDA, 0xB7, 0x03,  // JC   03B7h        no byte yet (a loss alone is told again with the next one)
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
    0x00,              // NOP               free, up to EOT
};

// Offsets of the address words of the fast build: those of the normal build outside RBLK, and
// RBLK's own.
inline constexpr std::array<uint16_t, 44> kMotsRelogesRapide = {
    0x006, 0x010, 0x018, 0x01E, 0x022, 0x026, 0x02E, 0x031, 0x037, 0x03D, 0x043,
    0x061, 0x066, 0x06A, 0x072, 0x078, 0x07C, 0x081, 0x086,
    0x08D, 0x092, 0x097, 0x09D, 0x0A1, 0x0A5, 0x0AA, 0x0AF, 0x0B7, 0x0BA, 0x0C1, 0x0C6, 0x0D3,
    0x0E4, 0x0E9, 0x0EC, 0x0FA, 0x105, 0x10E, 0x113, 0x11C, 0x121, 0x126, 0x12D, 0x132,
};
// clang-format on

constexpr ImageChargeur ComposerRapide() {
    ImageChargeur image = kChargeur02EC;
    for (int i = kDebutRblk; i < kFinRblk; ++i)
        image[i] = kRblkRapide02EC[i - kDebutRblk];
    return image;
}

inline constexpr ImageChargeur kChargeurRapide02EC = ComposerRapide();
inline constexpr ImageChargeur kChargeurRapide2000 = RelogerMots(kChargeurRapide02EC, kMotsRelogesRapide, 0x1D14);
inline constexpr ImageChargeur kChargeurRapideA000 = RelogerMots(kChargeurRapide02EC, kMotsRelogesRapide, 0x9D14);

}  // namespace dai

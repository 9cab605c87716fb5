// The fast build's compressed block (the last section of the fast image). RBLK jumps here when
// the length checksum leaves plat::kSommeBlocCompresse: then come the stream's length M and its
// checksum, the M bytes of the stream (received into the last M bytes of the block's space),
// their checksum, and the block's own checksum. Only once the stream checked out is it decoded in
// place (lzdai's form, every token bounded by the block's end), and the decoded block is judged
// by its own checksum: '0', '2', or '3' for a lost byte; a bad length, M of 0 or more than the
// block, or a block that would pass 0FFFFh is refused at once ('1'). HL ends past the block.
//
// Registers while decoding: HL the write pointer, DE the read pointer, C the token's count.
#pragma once

#include <array>
#include <cstdint>

#include "base/protocole_dai.h"

namespace dai {

inline constexpr int kTailleDecodeur = 0x105;

// Offsets inside the section.
inline constexpr int kDecRecevoir = 0x50;
inline constexpr int kDecBoucle = 0x79;
inline constexpr int kDecLitteraux = 0x8E;
inline constexpr int kDecCopie = 0x99;
inline constexpr int kDecCourte = 0xAB;
inline constexpr int kDecCopier = 0xBA;
inline constexpr int kDecFauxPile = 0xC6;
inline constexpr int kDecFaux = 0xC7;
inline constexpr int kDecFini = 0xCD;
inline constexpr int kDecSomme = 0xD7;
inline constexpr int kDecBorne = 0xEF;
inline constexpr int kDecDebut = 0xFD;     // the block's first byte
inline constexpr int kDecLongueur = 0xFF;  // its length
inline constexpr int kDecFin = 0x101;      // past its last byte
inline constexpr int kDecLecture = 0x103;  // where the stream begins

// The section for origin 0x02EC placed at `debut` in the image.
constexpr std::array<uint8_t, kTailleDecodeur> SectionDecodeur(int debut) {
    auto b = [debut](int x) { return static_cast<uint8_t>((0x02EC + debut + x) & 0xFF); };
    auto h = [debut](int x) { return static_cast<uint8_t>((0x02EC + debut + x) >> 8); };
    constexpr uint8_t k1 = plat::kResultatLongueur, k2 = plat::kResultatBlocFaux, k3 = plat::kResultatDebordement;
    // clang-format off
    return {
        // (0x00) A = '1', D the length's sum, BC the block's length, HL its first byte, E the overrun mark
        0x7A,                                    // MOV  A,D
        0xFE, plat::kSommeBlocCompresse,         // CPI  the compressed block's sum
        0x3E, k1,                                // MVI  A,'1'
        0xC2, 0x32, 0x04,                        // JNZ  0432h        a bad length, as before
        0x22, b(kDecDebut), h(kDecDebut),        // SHLD DEBUT
        0x60,                                    // MOV  H,B
        0x69,                                    // MOV  L,C
        0x22, b(kDecLongueur), h(kDecLongueur),  // SHLD LONGUEUR
        0xCD, 0xAD, 0x03,                        // CALL 03ADh        M, high byte
        0x47,                                    // MOV  B,A
        0xCD, 0xAD, 0x03,                        // CALL 03ADh        M, low byte
        0x4F,                                    // MOV  C,A
        0xCD, 0xAD, 0x03,                        // CALL 03ADh        its checksum: D is 0 when it matched
        0x7A,                                    // MOV  A,D          (0x1B)
        0xB7,                                    // ORA  A
        0x3E, k1,                                // MVI  A,'1'
        0xC2, 0x32, 0x04,                        // JNZ  0432h
        0x78,                                    // MOV  A,B          (0x22)
        0xB1,                                    // ORA  C
        0x3E, k1,                                // MVI  A,'1'
        0xCA, 0x32, 0x04,                        // JZ   0432h        an empty stream
        0x2A, b(kDecLongueur), h(kDecLongueur),  // LHLD LONGUEUR     (0x29)
        0x7D,                                    // MOV  A,L
        0x91,                                    // SUB  C
        0x7C,                                    // MOV  A,H
        0x98,                                    // SBB  B
        0x3E, k1,                                // MVI  A,'1'
        0xDA, 0x32, 0x04,                        // JC   0432h        a stream longer than the block
        0xC5,                                    // PUSH B            (0x35)
        0x44,                                    // MOV  B,H
        0x4D,                                    // MOV  C,L
        0x2A, b(kDecDebut), h(kDecDebut),        // LHLD DEBUT
        0x09,                                    // DAD  B            the block's end
        0xC1,                                    // POP  B
        0x3E, k1,                                // MVI  A,'1'
        0xDA, 0x32, 0x04,                        // JC   0432h        past 0FFFFh
        0x22, b(kDecFin), h(kDecFin),            // SHLD FIN          (0x42)
        0x7D,                                    // MOV  A,L
        0x91,                                    // SUB  C
        0x6F,                                    // MOV  L,A
        0x7C,                                    // MOV  A,H
        0x98,                                    // SBB  B
        0x67,                                    // MOV  H,A          HL = FIN - M
        0x22, b(kDecLecture), h(kDecLecture),    // SHLD LECTURE
        0x16, 0x56,                              // MVI  D,56h
        // the stream (kDecRecevoir)
        0xCD, 0xAD, 0x03,                        // CALL 03ADh
        0x77,                                    // MOV  M,A
        0x23,                                    // INX  H
        0x0B,                                    // DCX  B
        0x78,                                    // MOV  A,B
        0xB1,                                    // ORA  C
        0xC2, b(kDecRecevoir), h(kDecRecevoir),  // JNZ  the stream
        0xCD, 0xAD, 0x03,                        // CALL 03ADh        the stream's checksum: D is 0 when it matched
        0x42,                                    // MOV  B,D
        0xCD, 0xAD, 0x03,                        // CALL 03ADh        the block's checksum
        0x4F,                                    // MOV  C,A
        0x3E, k3,                                // MVI  A,'3'        (0x63)
        0x1C,                                    // INR  E
        0x1D,                                    // DCR  E            Z when no byte was lost
        0xC2, 0x32, 0x04,                        // JNZ  0432h
        0x78,                                    // MOV  A,B
        0xB7,                                    // ORA  A
        0x3E, k2,                                // MVI  A,'2'
        0xC2, 0x32, 0x04,                        // JNZ  0432h        nothing decoded from a bad stream
        0xC5,                                    // PUSH B            (0x71) C, the block's checksum
        0x2A, b(kDecLecture), h(kDecLecture),    // LHLD LECTURE
        0xEB,                                    // XCHG              DE = r
        0x2A, b(kDecDebut), h(kDecDebut),        // LHLD DEBUT        HL = w
        // the next token (kDecBoucle), until w reaches r
        0x7D,                                    // MOV  A,L
        0x93,                                    // SUB  E
        0x7C,                                    // MOV  A,H
        0x9A,                                    // SBB  D
        0xD2, b(kDecFini), h(kDecFini),          // JNC  decoded
        0x1A,                                    // LDAX D
        0x13,                                    // INX  D
        0xB7,                                    // ORA  A
        0xFA, b(kDecCopie), h(kDecCopie),        // JM   a match
        0x3C,                                    // INR  A            T + 1 literal bytes
        0x4F,                                    // MOV  C,A
        0xCD, b(kDecBorne), h(kDecBorne),        // CALL the bound
        0xDA, b(kDecFaux), h(kDecFaux),          // JC   refused
        0x1A,                                    // LDAX D            (kDecLitteraux)
        0x77,                                    // MOV  M,A
        0x13,                                    // INX  D
        0x23,                                    // INX  H
        0x0D,                                    // DCR  C
        0xC2, b(kDecLitteraux), h(kDecLitteraux),  // JNZ  the next literal
        0xC3, b(kDecBoucle), h(kDecBoucle),      // JMP  the next token
        // a match (kDecCopie)
        0x47,                                    // MOV  B,A
        0xE6, 0x3F,                              // ANI  3Fh
        0xC6, 0x03,                              // ADI  3
        0x4F,                                    // MOV  C,A          its length
        0x78,                                    // MOV  A,B
        0xE6, 0x40,                              // ANI  40h
        0x06, 0xFF,                              // MVI  B,0FFh       (flags kept) the short distance's high byte, complemented
        0xCA, b(kDecCourte), h(kDecCourte),      // JZ   short
        0x1A,                                    // LDAX D
        0x13,                                    // INX  D
        0x2F,                                    // CMA
        0x47,                                    // MOV  B,A
        0x1A,                                    // LDAX D            (kDecCourte)
        0x13,                                    // INX  D
        0x2F,                                    // CMA
        0xD5,                                    // PUSH D
        0x5F,                                    // MOV  E,A
        0x50,                                    // MOV  D,B          DE = -(distance)
        0xEB,                                    // XCHG
        0x19,                                    // DAD  D
        0xEB,                                    // XCHG              DE = w - distance
        0xCD, b(kDecBorne), h(kDecBorne),        // CALL the bound
        0xDA, b(kDecFauxPile), h(kDecFauxPile),  // JC   refused
        0x1A,                                    // LDAX D            (kDecCopier)
        0x77,                                    // MOV  M,A
        0x13,                                    // INX  D
        0x23,                                    // INX  H
        0x0D,                                    // DCR  C
        0xC2, b(kDecCopier), h(kDecCopier),      // JNZ  the next byte
        0xD1,                                    // POP  D
        0xC3, b(kDecBoucle), h(kDecBoucle),      // JMP  the next token
        0xD1,                                    // POP  D            (kDecFauxPile)
        0xC1,                                    // POP  B            (kDecFaux)
        0x3E, k2,                                // MVI  A,'2'
        0xC3, 0x32, 0x04,                        // JMP  0432h
        // decoded (kDecFini): the block's checksum over the whole block
        0x2A, b(kDecLongueur), h(kDecLongueur),  // LHLD LONGUEUR
        0x44,                                    // MOV  B,H
        0x4D,                                    // MOV  C,L
        0x2A, b(kDecDebut), h(kDecDebut),        // LHLD DEBUT
        0x16, 0x56,                              // MVI  D,56h
        0x7A,                                    // MOV  A,D          (kDecSomme)
        0xAE,                                    // XRA  M
        0x07,                                    // RLC
        0x57,                                    // MOV  D,A
        0x23,                                    // INX  H
        0x0B,                                    // DCX  B
        0x78,                                    // MOV  A,B
        0xB1,                                    // ORA  C
        0xC2, b(kDecSomme), h(kDecSomme),        // JNZ  the next byte
        0xC1,                                    // POP  B            HL past the block
        0x79,                                    // MOV  A,C
        0xBA,                                    // CMP  D
        0x3E, k2,                                // MVI  A,'2'
        0xC2, 0x32, 0x04,                        // JNZ  0432h
        0x3E, plat::kResultatPasse,              // MVI  A,'0'
        0xC3, 0x32, 0x04,                        // JMP  0432h
        // the bound (kDecBorne): carry when HL + C passes FIN; B is lost
        0xE5,                                    // PUSH H
        0x06, 0x00,                              // MVI  B,0
        0x09,                                    // DAD  B
        0x3A, b(kDecFin), h(kDecFin),            // LDA  FIN
        0x95,                                    // SUB  L
        0x3A, b(kDecFin + 1), h(kDecFin + 1),    // LDA  FIN+1        (flags kept)
        0x9C,                                    // SBB  H
        0xE1,                                    // POP  H
        0xC9,                                    // RET
        // (kDecDebut) the block's first byte, its length, its end, the stream's start
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    // clang-format on
}

// Offsets of the section's address words.
inline constexpr std::array<uint16_t, 41> kMotsDecodeur = {
    0x06, 0x09, 0x0E, 0x11, 0x15, 0x19, 0x20, 0x27, 0x2A, 0x33, 0x39, 0x40, 0x43, 0x4C,
    0x51, 0x59, 0x5C, 0x60, 0x68, 0x6F, 0x73, 0x77, 0x7E, 0x84, 0x89, 0x8C, 0x94, 0x97,
    0xA5, 0xB5, 0xB8, 0xC0, 0xC4, 0xCB, 0xCE, 0xD3, 0xE0, 0xE8, 0xED, 0xF4, 0xF8,
};

}  // namespace dai

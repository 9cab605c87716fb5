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
#include <cstddef>
#include <cstdint>
#include <initializer_list>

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

// Builds a piece of 8080 code for origin 0x02EC at image offset `base`, and notes where its
// address words are, so that the builds for the other origins move exactly those. Ici() holds
// each label where the code that jumps to it expects it: a label out of place stops the build.
template <size_t N>
struct Code8080 {
    int base = 0;
    std::array<uint8_t, N> octets{};
    std::array<uint16_t, 64> mots{};
    size_t n = 0;
    size_t nMots = 0;

    constexpr Code8080& O(std::initializer_list<uint8_t> b) {
        for (uint8_t o : b)
            octets[n++] = o;
        return *this;
    }
    // An opcode and the address of image offset `cible`, moved with the origin.
    constexpr Code8080& A(uint8_t op, int cible) {
        octets[n++] = op;
        mots[nMots++] = static_cast<uint16_t>(base + static_cast<int>(n));
        return O({Bas(cible), Haut(cible)});
    }
    // An opcode and a fixed address (the firmware's, the interface's).
    constexpr Code8080& F(uint8_t op, uint16_t adresse) {
        return O({op, static_cast<uint8_t>(adresse & 0xFF), static_cast<uint8_t>(adresse >> 8)});
    }
    constexpr Code8080& Ici(int offset) {
        if (base + static_cast<int>(n) != offset) throw "label out of place";
        return *this;
    }
};

// 8080 opcodes used below.
inline constexpr uint8_t kCALL = 0xCD, kJMP = 0xC3, kJZ = 0xCA, kJNZ = 0xC2, kJC = 0xDA, kCNZ = 0xC4, kLDA = 0x3A,
                         kSTA = 0x32, kLXIH = 0x21, kSHLD = 0x22;
// The normal image's send of A (its offset, 03DFh at 0x02EC).
inline constexpr int kEnvoyer = 0x0F3;  // 03DFh

// The write calls' helpers, after the block's result (from 0x158). Every wait of a write call
// has a limit of about 7 s (4 x 65536 turns of 54 cycles at 2 MHz), longer than the PC's second
// of quiet before it gives a dialogue up and than its store step. A wait that runs out marks the
// line lost for the rest of the SAVE: the calls after it send nothing and wait for nothing, and
// only count, so that each still returns what its caller expects (HL past the name or the block,
// the checksums); the next WOPEN starts afresh. The PC answers each write dialogue with a result
// byte before the SI: '0' taken, anything else refused, which the SAVE remembers too.
inline constexpr int kDebutEcriture = kDebutSuite + static_cast<int>(kSuiteRapide02EC.size());
inline constexpr int kAppelInstallation = 0x059;  // CALL 0DEB8h in the installer
inline constexpr int kEnvoiSomme = kDebutEcriture;  // send A unless the line is lost, add it to B's sum
inline constexpr int kEnvoiNom = kEnvoiSomme + 0x13;  // the same, and add it to C's sum too
inline constexpr int kRecevoirBorne = kEnvoiNom + 0x09;  // A = the PC's byte, carry when none came
inline constexpr int kAttendreBorne = kRecevoirBorne + 0x30;  // waits for the byte A, carry when none
inline constexpr int kOuvrirBorne = kAttendreBorne + 0x0F;  // ENQ, the ACK, SO; carry when no ACK
inline constexpr int kFermerBorne = kOuvrirBorne + 0x17;  // SI, the ACK; carry when no ACK
inline constexpr int kResultatEcrit = kFermerBorne + 0x0A;  // the PC's result byte, then the close
inline constexpr int kMarquerRefus = kResultatEcrit + 0x0C;
inline constexpr uint8_t kToursLimite = 4;  // the limit, in 65536 turns of 54 cycles

// Past the decoder: the routine that sets the write vectors (the installer's call of the
// firmware at kAppelInstallation goes to it, and it goes on to that firmware routine), WOPEN,
// WBLK, WCLOSE, the SAVE's failure told on the DAI's screen, and the SAVE's state.
inline constexpr int kCrochet = kDebutEcriture + kTailleEcriture + 0x20 + kTailleDecodeur;
inline constexpr int kWopen = kCrochet + 0x15;
inline constexpr int kWblk = kWopen + 0x37;
inline constexpr int kWclose = kWblk + 0x39;
inline constexpr int kMessageEcriture = kWclose + 0x33;
inline constexpr int kTexteEcriture = kMessageEcriture + 0x0F;
// Shown when a SAVE was refused or its line lost: the program is still in memory.
inline constexpr char kTexteEchec[] = "\rSAVE NON CONFIRME\r";
inline constexpr int kEtatEcriture = kTexteEcriture + static_cast<int>(sizeof kTexteEchec);  // 0, 1 refused, 2 lost
inline constexpr int kTailleFinEcriture = kEtatEcriture + 1 - kCrochet;
inline constexpr uint16_t kSortieCaractere = 0x02DD;  // the firmware's vector: A on the screen

constexpr Code8080<kTailleEcriture> EcritureAides() {
    Code8080<kTailleEcriture> c;
    c.base = kDebutEcriture;
    // send A unless the line is lost, add it to B's sum (A = the new sum)
    c.Ici(kEnvoiSomme).O({0xF5});                // PUSH PSW
    c.A(kLDA, kEtatEcriture).O({0xE6, 0x02});    // LDA ETAT; ANI 02h
    c.A(kJNZ, kEnvoiSomme + 0x0E);               // JNZ  not sent
    c.O({0xF1}).A(kCALL, kEnvoyer).O({0xF5});    // POP PSW; CALL 03DFh; PUSH PSW
    c.Ici(kEnvoiSomme + 0x0E).O({0xF1, 0xA8, 0x07, 0x47, 0xC9});  // POP PSW; XRA B; RLC; MOV B,A; RET
    // the same for a name byte, whose own sum is in C
    c.Ici(kEnvoiNom).O({0xF5}).A(kCALL, kEnvoiSomme);  // PUSH PSW; CALL
    c.O({0xF1, 0xA9, 0x07, 0x4F, 0xC9});               // POP PSW; XRA C; RLC; MOV C,A; RET
    // the PC's next byte within the limit: A and carry clear, or carry set and the line lost
    c.Ici(kRecevoirBorne).A(kLDA, kEtatEcriture).O({0xE6, 0x02, 0x37, 0xC0});  // ANI 02h; STC; RNZ
    c.O({0xE5, 0xC5, 0x06, kToursLimite, 0x21, 0x00, 0x00});  // PUSH H; PUSH B; MVI B,n; LXI H,0
    c.Ici(kRecevoirBorne + 0x0E).F(kLDA, 0xFF03).O({0xE6, 0x08});  // status; ANI 08h: a byte waits
    c.A(kJNZ, kRecevoirBorne + 0x29);
    c.O({0x2B, 0x7C, 0xB5}).A(kJNZ, kRecevoirBorne + 0x0E);  // DCX H; MOV A,H; ORA L
    c.O({0x05}).A(kJNZ, kRecevoirBorne + 0x0E);              // DCR B
    c.O({0x3E, 0x02}).A(kSTA, kEtatEcriture).O({0x37});      // MVI A,2; STA ETAT; STC
    c.A(kJMP, kRecevoirBorne + 0x2D);
    c.Ici(kRecevoirBorne + 0x29).F(kLDA, 0xFF00).O({0xB7});  // the byte; ORA A: carry clear
    c.Ici(kRecevoirBorne + 0x2D).O({0xC1, 0xE1, 0xC9});      // POP B; POP H; RET
    // waits for the byte A, dropping any other; carry when the limit passed (A kept)
    c.Ici(kAttendreBorne).O({0xC5, 0x47});                    // PUSH B; MOV B,A
    c.Ici(kAttendreBorne + 0x02).A(kCALL, kRecevoirBorne);
    c.A(kJC, kAttendreBorne + 0x0C).O({0xB8}).A(kJNZ, kAttendreBorne + 0x02);  // CMP B
    c.Ici(kAttendreBorne + 0x0C).O({0x78, 0xC1, 0xC9});       // MOV A,B; POP B; RET
    // the dialogue's open: ENQ, the PC's ACK, SO; carry when the line is lost
    c.Ici(kOuvrirBorne).A(kLDA, kEtatEcriture).O({0xE6, 0x02, 0x37, 0xC0});  // ANI 02h; STC; RNZ
    c.O({0x3E, plat::kENQ}).A(kCALL, kEnvoyer);
    c.O({0x3E, plat::kACK}).A(kCALL, kAttendreBorne).O({0xD8});  // RC
    c.O({0x3E, plat::kSO}).A(kJMP, kEnvoyer);                     // carry clear, kept by the send
    // the dialogue's close: SI, the PC's ACK; carry when it did not come
    c.Ici(kFermerBorne).O({0x3E, plat::kSI}).A(kCALL, kEnvoyer);
    c.O({0x3E, plat::kACK}).A(kJMP, kAttendreBorne);
    // the PC's result byte, then the close; nothing when the line is lost (the PC gives the
    // dialogue up once the line is quiet)
    c.Ici(kResultatEcrit).A(kCALL, kRecevoirBorne).O({0xD8, 0xFE, plat::kResultatPasse});  // RC; CPI '0'
    c.A(kCNZ, kMarquerRefus).A(kJMP, kFermerBorne);
    c.Ici(kMarquerRefus).A(kLDA, kEtatEcriture).O({0xF6, 0x01}).A(kSTA, kEtatEcriture).O({0xC9});
    c.Ici(kDebutEcriture + kTailleEcriture);
    return c;
}
inline constexpr auto kEcritureAides = EcritureAides();

constexpr Code8080<kTailleFinEcriture> EcritureAppels() {
    Code8080<kTailleFinEcriture> c;
    c.base = kCrochet;
    c.A(kLXIH, kWopen).F(kSHLD, 0x02C6).A(kLXIH, kWblk).F(kSHLD, 0x02C9).A(kLXIH, kWclose).F(kSHLD, 0x02CC);
    c.F(kJMP, 0xDEB8);  // the firmware routine the installer called
    // WOPEN: A the type byte, HL the name (its length, then its characters). The PC gets the
    // type, the length, the name and their checksum, and answers. Out: HL past the name, DE its
    // length, A the name block's checksum, BC kept.
    c.Ici(kWopen).O({0xC5, 0x4F, 0xAF}).A(kSTA, kEtatEcriture);  // PUSH B; MOV C,A; XRA A: a new SAVE
    c.A(kCALL, kOuvrirBorne).O({0x3E, plat::kWOPEN}).A(kCALL, kEnvoiSomme);
    c.O({0x06, 0x56, 0x79}).A(kCALL, kEnvoiSomme);  // MVI B,56h; MOV A,C: the type
    c.O({0x5E, 0x16, 0x00, 0x23, 0x7B}).A(kCALL, kEnvoiSomme);  // MOV E,M; MVI D,0; INX H; MOV A,E
    c.O({0x0E, 0x56, 0x53});                                     // MVI C,56h; MOV D,E: D counts
    c.Ici(kWopen + 0x1F).O({0x7A, 0xB7}).A(kJZ, kWopen + 0x2D);  // MOV A,D; ORA A
    c.O({0x7E}).A(kCALL, kEnvoiNom).O({0x23, 0x15}).A(kJMP, kWopen + 0x1F);  // MOV A,M; INX H; DCR D
    c.Ici(kWopen + 0x2D).O({0x78}).A(kCALL, kEnvoiSomme);  // MOV A,B: the fields' checksum
    c.A(kCALL, kResultatEcrit).O({0x79, 0xC1, 0xC9});      // MOV A,C; POP B; RET
    // WBLK: HL the first byte, DE the length. Out: HL past the block, A its checksum, BC and DE kept.
    c.Ici(kWblk).O({0xC5, 0xD5}).A(kCALL, kOuvrirBorne);  // PUSH B; PUSH D
    c.O({0x3E, plat::kWBLK}).A(kCALL, kEnvoiSomme);
    c.O({0x3E, plat::kACK}).A(kCALL, kAttendreBorne);  // the PC is ready
    c.O({0x06, 0x56, 0x7A}).A(kCALL, kEnvoiSomme);     // MVI B,56h; MOV A,D: length, high byte
    c.O({0x7B}).A(kCALL, kEnvoiSomme);                 // low byte
    c.O({0x78}).A(kCALL, kEnvoiSomme);                 // the length checksum
    c.O({0x06, 0x56});
    c.Ici(kWblk + 0x1F).O({0x7A, 0xB3}).A(kJZ, kWblk + 0x2D);  // MOV A,D; ORA E
    c.O({0x7E}).A(kCALL, kEnvoiSomme).O({0x23, 0x1B}).A(kJMP, kWblk + 0x1F);  // MOV A,M; INX H; DCX D
    c.Ici(kWblk + 0x2D).O({0x78, 0xF5}).A(kCALL, kEnvoiSomme);  // MOV A,B; PUSH PSW: the block checksum
    c.A(kCALL, kResultatEcrit).O({0xF1, 0xD1, 0xC1, 0xC9});     // POP PSW; POP D; POP B; RET
    // WCLOSE: the PC answers whether it stored the file; a SAVE refused or cut off says so on the
    // screen. Out: A = 0, the other registers kept.
    c.Ici(kWclose).O({0xC5, 0xD5, 0xE5}).A(kCALL, kOuvrirBorne).A(kJC, kWclose + 0x24);
    c.O({0x3E, plat::kWCLOSE}).A(kCALL, kEnvoyer);
    c.A(kCALL, kRecevoirBorne).A(kJC, kWclose + 0x24);
    c.O({0xFE, plat::kResultatPasse}).A(kCNZ, kMarquerRefus);  // CPI '0'
    // the verdict is known: a close lost now changes nothing
    c.A(kLDA, kEtatEcriture).O({0xF5}).A(kCALL, kFermerBorne).O({0xF1}).A(kJMP, kWclose + 0x27);
    c.Ici(kWclose + 0x24).A(kLDA, kEtatEcriture);
    c.Ici(kWclose + 0x27).O({0xB7}).A(kCNZ, kMessageEcriture);  // ORA A
    c.O({0xAF}).A(kSTA, kEtatEcriture).O({0xE1, 0xD1, 0xC1, 0xC9});  // XRA A; STA ETAT; POP H, D, B; RET
    // the failure's text on the screen, through the firmware's character output
    c.Ici(kMessageEcriture).A(kLXIH, kTexteEcriture);
    c.Ici(kMessageEcriture + 0x03).O({0x7E, 0xB7, 0xC8, 0xE5}).F(kCALL, kSortieCaractere);  // MOV A,M; ORA A; RZ
    c.O({0xE1, 0x23}).A(kJMP, kMessageEcriture + 0x03);                                   // POP H; INX H
    c.Ici(kTexteEcriture);
    for (char t : kTexteEchec)
        c.O({static_cast<uint8_t>(t)});
    c.Ici(kEtatEcriture).O({0x00});
    return c;
}
inline constexpr auto kEcritureAppels = EcritureAppels();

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
inline constexpr int kTailleChargeurRapide = kDebutDecodeur + kTailleDecodeur + kTailleFinEcriture;
using ImageRapide = std::array<uint8_t, kTailleChargeurRapide>;

// Offsets of the address words of the fast build: those of the normal build outside RBLK, RBLK's
// own, and those of the code after the normal image.
inline constexpr std::array<uint16_t, 53> kMotsRelogesAvantDecodeur = {
    0x006, 0x010, 0x018, 0x01E, 0x022, 0x026, 0x02E, 0x031, 0x037, 0x03D, 0x043, 0x05A, 0x061, 0x066,
    0x06A, 0x072, 0x078, 0x07C, 0x081, 0x086, 0x08D, 0x092, 0x097, 0x09D, 0x0A1, 0x0A5, 0x0AC, 0x0B1,
    0x0B9, 0x0BC, 0x0BF, 0x0C9, 0x0E4, 0x0E9, 0x0EC, 0x0FA, 0x105, 0x10E, 0x113, 0x11C, 0x121, 0x126,
    0x12D, 0x132, 0x13B, 0x142, 0x147, 0x14E, 0x151, 0x1F4, 0x1FA, 0x200, 0x207,
};
// clang-format on

static_assert(kCrochet == kDebutDecodeur + kTailleDecodeur);

constexpr auto MotsRelogesRapide() {
    std::array<uint16_t,
               kMotsRelogesAvantDecodeur.size() + kMotsDecodeur.size() + kEcritureAides.nMots + kEcritureAppels.nMots>
        mots{};
    size_t i = 0;
    for (uint16_t m : kMotsRelogesAvantDecodeur)
        mots[i++] = m;
    for (size_t j = 0; j < kEcritureAides.nMots; ++j)
        mots[i++] = kEcritureAides.mots[j];
    for (uint16_t m : kMotsDecodeur)
        mots[i++] = static_cast<uint16_t>(kDebutDecodeur + m);
    for (size_t j = 0; j < kEcritureAppels.nMots; ++j)
        mots[i++] = kEcritureAppels.mots[j];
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
        image[i] = kEcritureAides.octets[i - kDebutEcriture];
    for (int i = kVidage; i < kDebutDecodeur; ++i)
        image[i] = kVidageRapide02EC[i - kVidage];
    constexpr auto decodeur = SectionDecodeur(kDebutDecodeur);
    for (int i = kDebutDecodeur; i < kCrochet; ++i)
        image[i] = decodeur[i - kDebutDecodeur];
    for (int i = kCrochet; i < kTailleChargeurRapide; ++i)
        image[i] = kEcritureAppels.octets[i - kCrochet];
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

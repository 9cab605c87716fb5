// The DAI firmware's SAVE, emulated at its call boundary: BASIC SAVE (type 0x30: the program text
// from TXTBGN, then the symbol table from the HL that the first WBLK gave back), BASIC SAVEA
// (type 0x32: the array's kind byte, then its data) and the utility W (type 0x31: the start
// address, low byte first, then the memory) call WOPEN, WBLK twice and
// WCLOSE through the vectors 0x02C6-0x02CC, and check what each call gives back. Like the
// firmware, they check no error: every call is made whatever the PC answered.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "sim/cpu.h"
#include "sim/rapports.h"
#include "sim/temps.h"

namespace daisim {

struct Machine;

inline constexpr uint16_t kVecteurWopen = 0x02C6;
inline constexpr uint16_t kVecteurWblk = 0x02C9;
inline constexpr uint16_t kVecteurWclose = 0x02CC;
inline constexpr uint16_t kTxtbgn = 0x029F;
inline constexpr uint16_t kStbbgn = 0x02A1;
inline constexpr uint16_t kStbuse = 0x02A3;

struct RequeteSauvegarde {
    std::string commande;  // "save", "savea" or "w"
    std::string nom;
    uint16_t debut = 0;  // savea, w: the memory from debut to fin inclusive
    uint16_t fin = 0;
    uint8_t genre = 0;  // savea: the array's kind byte
};

// SAVEA's first block: the array's kind.
inline constexpr uint8_t kTableauReels = 0x00;
inline constexpr uint8_t kTableauEntiers = 0x10;
inline constexpr uint8_t kTableauChaines = 0x20;

struct Ecriture {
    std::deque<RequeteSauvegarde> file;
    bool enCours = false;
    bool appelLance = false;
    int etape = 0;  // 0 WOPEN, 1 and 2 the blocks, 3 WCLOSE
    RequeteSauvegarde requete;
    RapportSauvegarde rapport;
    Registres entree;
    uint16_t suite = 0;  // where the second block begins
    Ns debut = 0;
    Ns limite = 0;
};

void DemanderSauvegarde(Machine& m, RequeteSauvegarde r);
// One step of the firmware's SAVE; false when it has nothing to do now.
bool PasEcriture(Machine& m);
void InterrompreSauvegarde(Machine& m);

}  // namespace daisim

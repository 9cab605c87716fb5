/*
 * Compares what an installation should leave in memory and in the registers with what is there,
 * one row per point, the expected value before the one found.
 */
#include "sim/verification.h"

#include "sim/machine.h"

namespace daisim {

namespace {
// Reads the low byte first; at 0xFFFF the high byte comes from address 0, so the index stays
// within the array.
uint16_t Mot(const std::array<uint8_t, 65536>& mem, uint16_t a) {
    return static_cast<uint16_t>(mem[a] | (mem[static_cast<uint16_t>(a + 1)] << 8));
}
uint16_t Plus(uint16_t a, int b) { return static_cast<uint16_t>(a + b); }
}  // namespace

std::vector<Controle> VerifierInstallation(const std::array<uint8_t, 65536>& mem, const Installation& i) {
    // With an origin of 0x0400 and the default size 0x136 the end is 0x0536; sums past 0xFFFF wrap
    // as 16-bit addresses do.
    const uint16_t fin = Plus(i.origine, i.taille);
    const uint16_t somme = Plus(fin, Mot(mem, kMotDisposition));
    return {
        {"vecteur LOAD 0x02CF", Plus(i.origine, 0x060), Mot(mem, kVecteurLoad)},
        {"vecteur RBLK 0x02D2", Plus(i.origine, 0x08A), Mot(mem, kVecteurRblk)},
        {"vecteur EOT 0x02D5", Plus(i.origine, 0x0E3), Mot(mem, kVecteurEot)},
        {"fin du chargeur 0x029B", fin, Mot(mem, 0x029B)},
        {"mot 0x029F", somme, Mot(mem, 0x029F)},
        {"mot 0x02A1", Plus(somme, 1), Mot(mem, 0x02A1)},
        {"mot 0x02A3", Plus(somme, 2), Mot(mem, 0x02A3)},
        {"routine 0xDEB8 appelée", 1, i.routineFirmwareAppelee ? 1u : 0u},
        {"A rendu", i.avant.A(), i.apres.A()},
        {"drapeaux rendus", i.avant.F(), i.apres.F()},
        {"BC rendu", i.avant.bc, i.apres.bc},
        {"HL rendu", i.avant.hl, i.apres.hl},
        {"SP rendu", i.avant.sp, i.apres.sp},
    };
}

}  // namespace daisim

#include "host/fileservice/sauvegarde.h"

#include <gtest/gtest.h>

#include "base/protocole_dai.h"

namespace {

// The DAI's streamed block as it arrives: the length checksum is judged before the length is
// trusted, and a block with bytes missing or in excess fails like a bad block checksum.
TEST(Sauvegarde, JugementDuBlocEcrit) {
    struct Cas {
        const char* nom;
        std::vector<uint8_t> octets;
        uint8_t attendu;
    } cas[] = {
        {"bon", {0x00, 0x02, 0x5D, 0x0F, 0x05, 0x6F}, plat::kResultatPasse},
        {"vide", {0x00, 0x00, 0x59, 0x56}, plat::kResultatPasse},
        {"somme de longueur fausse", {0x00, 0x02, 0x5C, 0x0F, 0x05, 0x6F}, plat::kResultatLongueur},
        {"longueur seule", {0x00, 0x02}, plat::kResultatLongueur},
        {"somme du bloc fausse", {0x00, 0x02, 0x5D, 0x0F, 0x05, 0x6E}, plat::kResultatBlocFaux},
        {"octet manquant", {0x00, 0x02, 0x5D, 0x0F, 0x6F}, plat::kResultatBlocFaux},
        {"octet en trop", {0x00, 0x02, 0x5D, 0x0F, 0x05, 0x6F, 0x00}, plat::kResultatBlocFaux},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(fic::JugerBloc(c.octets), c.attendu) << c.nom;
}

}  // namespace

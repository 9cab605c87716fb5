/*
 * Checks the conversion between UTF-8 and code page 437 in both directions.
 */
#include "base/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, AllerEtRetourAvecUtf8) {
    const std::string texte = "le gestionnaire de fichiers à l'écoute du DAI, réafficher, contrôle ╔═╗ ░█";
    const std::string octets = plat::Cp437(texte);
    // The index is the length of the converted prefix, since UTF-8 offsets would differ after an
    // accent.
    EXPECT_EQ(static_cast<uint8_t>(octets[plat::Cp437("le gestionnaire de fichiers ").size()]), 133) << "à";
    EXPECT_EQ(plat::Utf8De(octets), texte);
    EXPECT_EQ(plat::Utf8De("a\nb"), "a\nb") << "a line end stays a line end outside the PC screen";
    EXPECT_EQ(plat::Cp437("€"), "?");
}

}  // namespace

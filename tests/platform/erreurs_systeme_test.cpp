// The system errors as the programs say them: French words for those these programs meet, the
// number for any other, never the C library's English text.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/fichier.h"

namespace {

TEST(ErreursSysteme, EnFrancaisJamaisLeTexteAnglais) {
    const struct {
        int err;
        const char* texte;
    } cas[] = {
        {ENOENT, "fichier ou dossier introuvable"},
        {EACCES, "accès refusé"},
        {EPERM, "accès refusé"},
        {EISDIR, "c'est un répertoire"},
        {ENOSPC, "disque plein"},
        {EFBIG, "fichier trop grand"},
        {EROFS, "disque protégé en écriture"},
        {EBUSY, "périphérique occupé"},
        {plat::kPasRegulier, "ce n'est pas un fichier ordinaire"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(plat::TexteErreur(c.err), c.texte) << c.err;
    for (int err = 1; err < 134; ++err) {
        EXPECT_NE(plat::TexteErreur(err), std::strerror(err)) << err;
        EXPECT_FALSE(plat::TexteErreur(err).empty()) << err;
    }
    EXPECT_EQ(plat::TexteErreur(EHWPOISON), "erreur système " + std::to_string(EHWPOISON));
}

}  // namespace

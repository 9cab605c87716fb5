// The locks as another program sees them while holders of this process come and go: a nested
// holder that closes gives back the outer one's lock, even with other files locked beside it.
#include "platform/verrous.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "tests/commun/dossier_temporaire.h"

namespace {

// Whether another program would be refused an exclusive lock on `nom` now.
bool AutreProgrammeRefuse(const std::string& nom) {
#ifdef _WIN32
    // Windows locks belong to a handle: one opened outside the holders is another program's.
    plat::Fichier f;
    if (plat::OuvrirFichier(f, nom, plat::Acces::LectureEcriture, false) != 0) return false;
    const int r = plat::systeme::Poser(f.fd, plat::Verrou::Exclusif);
    if (r == 0) plat::systeme::Lever(f.fd);
    plat::FermerFichier(f);
    return r == plat::kVerrouOccupe;
#else
    // POSIX locks belong to the process: another process asks.
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        plat::Fichier f;
        if (plat::OuvrirFichier(f, nom, plat::Acces::LectureEcriture, false) != 0) ::_exit(2);
        ::_exit(plat::systeme::Poser(f.fd, plat::Verrou::Exclusif) == plat::kVerrouOccupe ? 1 : 0);
    }
    int etat = 0;
    ::waitpid(enfant, &etat, 0);
    return WIFEXITED(etat) && WEXITSTATUS(etat) == 1;
#endif
}

TEST(Verrous, LeDetenteurImbriqueQuiFermeRendLeVerrouDuDetenteurExterieur) {
    essai::DossierTemporaire dossier("verrous");
    plat::Fichier autre, exterieur, imbrique;
    ASSERT_EQ(plat::OuvrirFichier(autre, "AUTRE", plat::Acces::LectureEcriture, true), 0);
    ASSERT_EQ(plat::PoserVerrou(autre, plat::Verrou::Partage), 0);
    ASSERT_EQ(plat::OuvrirFichier(exterieur, "TOC", plat::Acces::LectureEcriture, true), 0);
    ASSERT_EQ(plat::PoserVerrou(exterieur, plat::Verrou::Exclusif), 0);
    EXPECT_TRUE(AutreProgrammeRefuse("TOC"));

    ASSERT_EQ(plat::OuvrirFichier(imbrique, "TOC", plat::Acces::Lecture, false), 0);
    EXPECT_EQ(plat::PoserVerrou(imbrique, plat::Verrou::Partage), 0) << "the process already holds it";
    plat::LeverVerrou(imbrique);
    EXPECT_TRUE(AutreProgrammeRefuse("TOC")) << "the outer holder's lock stands again";

    plat::LeverVerrou(exterieur);
    EXPECT_FALSE(AutreProgrammeRefuse("TOC"));
    EXPECT_TRUE(AutreProgrammeRefuse("AUTRE"));
    plat::LeverVerrou(autre);
    EXPECT_FALSE(AutreProgrammeRefuse("AUTRE"));
}

}  // namespace

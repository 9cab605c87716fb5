// kestran's catalogue commands l, d, i and f on a fixture catalogue, in an 80x25 terminal, with
// a pseudo-terminal of the test's own standing for the serial line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "catalogue/toc.h"
#include "tests/catalogue/outils.h"
#include "tests/maintenance/e2e/scene.h"

namespace essai {
namespace {

// Records 2, 3, 4 in list order, the cursor on the first.
Octets CatalogueFixe() {
    cat::EnteteTOC h;
    h.IndexLibre = 5;
    h.PtrDeb = 2;
    h.PtrFin = 4;
    h.PtrCour = 2;
    h.NbFic = 3;
    Octets o;
    Ajouter(o, h);
    const char* noms[] = {"JEU", "EDITEUR", "DEMO"};
    const int16_t types[] = {1, 2, 1};
    for (int16_t n = 2; n <= 4; ++n) {
        cat::EnregTOC e = Entree(types[n - 2], static_cast<int16_t>(n + 10), noms[n - 2]);
        e.PtrPrec = static_cast<int16_t>(n == 2 ? 2 : n - 1);
        e.PtrSuiv = static_cast<int16_t>(n == 4 ? 4 : n + 1);
        Ajouter(o, e);
    }
    return o;
}

TEST(KestranCatalogueE2e, ListStepBothWaysAndSearch) {
    if (!e2e::TmuxDisponible()) GTEST_SKIP() << "tmux absent";
    const int maitre = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(maitre, 0);
    ASSERT_EQ(::grantpt(maitre), 0);
    ASSERT_EQ(::unlockpt(maitre), 0);
    const std::string esclave = ::ptsname(maitre);

    Scene s;
    EcrireFichier(s.dossier + "/TOC", CatalogueFixe());
    ASSERT_TRUE(s.Lancer(std::string(KESTRAN_BIN) + " --port " + esclave));
    ASSERT_TRUE(s.Voir("lister TOC")) << s.Ecran();

    s.Taper("l");
    ASSERT_TRUE(s.Voir("    1    14     4     3     4 DEMO")) << s.Ecran();
    EXPECT_NE(s.Ecran().find("Index Libre : 5"), std::string::npos);
    EXPECT_NE(s.Ecran().find("PtrCour     :  2"), std::string::npos);

    s.Taper("d");
    ASSERT_TRUE(s.Voir("    1    12     3     2     3 JEU")) << s.Ecran();
    ASSERT_TRUE(s.Voir("NbFic       : 3"));
    EXPECT_EQ(LireFichier(s.dossier + "/TOC")[6], 3) << "the forward step moved the cursor";

    s.Taper("i");
    for (int k = 0; k < 50 && LireFichier(s.dossier + "/TOC")[6] != 2; ++k) ::usleep(100000);
    EXPECT_EQ(LireFichier(s.dossier + "/TOC")[6], 2) << "the backward step moved it back";

    s.Taper("f");
    ASSERT_TRUE(s.Voir("Nom de fichier à rechercher?")) << s.Ecran();
    s.Taper("DE Enter");
    ASSERT_TRUE(s.Voir("Type de fichier à rechercher?"));
    s.Taper("1 Enter");
    // After the search the menu page comes back; the next view shows the work page again.
    ASSERT_TRUE(s.Voir("ESC ==> fin programme"));
    s.Taper("d");
    ASSERT_TRUE(s.Voir("Type de fichier à rechercher? 1")) << s.Ecran();
    const std::string ecran = s.Ecran();
    const size_t resultat = ecran.find("Type de fichier à rechercher? 1\n");
    ASSERT_NE(resultat, std::string::npos);
    EXPECT_EQ(ecran.substr(ecran.find('\n', resultat) + 1, 3), " 4\n") << ecran;  // the pane drops trailing blanks

    s.Taper("Escape");
    EXPECT_TRUE(s.Voir("FIN=0")) << s.Ecran();
    ::close(maitre);
}

}  // namespace
}  // namespace essai

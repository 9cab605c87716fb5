// kestran's catalogue commands l, d, i and f on a fixture catalogue, in an 80x25 terminal, with
// a pseudo-terminal of the test's own standing for the serial line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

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

TEST(KestranCatalogueE2e, ListePasDansLesDeuxSensEtRecherche) {
    if (!e2e::TmuxDisponible()) GTEST_SKIP() << "tmux absent";
    int maitre = -1;
    const std::string esclave = OuvrirPty(maitre);
    ASSERT_NE(esclave, "");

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
    for (int k = 0; k < 200 && LireFichier(s.dossier + "/TOC")[6] != 2; ++k)
        ::usleep(100000);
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

// tombril stays at the pause of a listing of 41 entries: what it shows was read before the pause
// and TOC let go, so kestran's forward step (an update) goes through at once and its listing runs
// alongside.
TEST(KestranCatalogueE2e, LePasPasseQuandLaListeDeTombrilEstEnPause) {
    if (!e2e::TmuxDisponible()) GTEST_SKIP() << "tmux absent";
    int maitre = -1;
    const std::string esclave = OuvrirPty(maitre);
    ASSERT_NE(esclave, "");
    Scene tombril;
    Scene kestran;
    {
        cat::EnteteTOC h;
        h.IndexLibre = 43;
        h.PtrDeb = 2;
        h.PtrFin = 42;
        h.PtrCour = 2;
        h.NbFic = 41;
        Octets o;
        Ajouter(o, h);
        for (int16_t n = 2; n <= 42; ++n) {
            cat::EnregTOC e = Entree(1, n, "F" + std::to_string(n));
            e.PtrPrec = static_cast<int16_t>(n == 2 ? 2 : n - 1);
            e.PtrSuiv = static_cast<int16_t>(n == 42 ? 42 : n + 1);
            Ajouter(o, e);
        }
        EcrireFichier(tombril.dossier + "/TOC", o);
    }
    ASSERT_TRUE(tombril.Lancer(TOMBRIL_BIN));
    ASSERT_TRUE(kestran.Lancer("cd " + tombril.dossier + " && " + KESTRAN_BIN + " --port " + esclave));
    ASSERT_TRUE(tombril.Voir("Appuyer sur Escape"));
    ASSERT_TRUE(kestran.Voir("lister TOC")) << kestran.Ecran();
    tombril.Taper("l");
    ASSERT_TRUE(tombril.Voir("Appuyer sur la touche ESPACE pour continuer")) << tombril.Ecran();

    kestran.Taper("d");
    ASSERT_TRUE(kestran.Voir("    1     2     2     2     3 F2")) << kestran.Ecran();
    for (int k = 0; k < 200 && LireFichier(tombril.dossier + "/TOC")[6] != 3; ++k)
        ::usleep(100000);
    EXPECT_EQ(LireFichier(tombril.dossier + "/TOC")[6], 3) << "the step went through during the pause";
    EXPECT_EQ(kestran.Ecran().find("autre programme"), std::string::npos) << kestran.Ecran();

    kestran.Taper("l");
    ASSERT_TRUE(kestran.Voir("    1    41     3    40    42 F41")) << kestran.Ecran();
    kestran.Taper("Space");

    tombril.Taper("Space");
    ASSERT_TRUE(tombril.Voir("    1    42     3    41    42 F42")) << tombril.Ecran();
    kestran.Taper("Escape");
    tombril.Taper("Escape");
    EXPECT_TRUE(kestran.Voir("FIN=0"));
    EXPECT_TRUE(tombril.Voir("FIN=0"));
    ::close(maitre);
}

}  // namespace
}  // namespace essai

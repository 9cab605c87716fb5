// tombril as a person uses it, in an 80x25 terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "catalogue/toc.h"
#include "tests/catalogue/outils.h"
#include "tests/maintenance/e2e/scene.h"

namespace essai {
namespace {

cat::EnteteTOC EnteteDe(const std::string& dossier) {
    const Octets o = LireFichier(dossier + "/TOC");
    return o.size() >= 70 ? cat::DecoderEntete(o.data()) : cat::EnteteTOC{};
}

// Waits until the pane shows `present` and not `absent`.
bool VoirSans(Scene& s, const std::string& present, const std::string& absent) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < fin) {
        const std::string e = s.Ecran();
        if (e.find(present) != std::string::npos && e.find(absent) == std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

TEST(TombrilE2e, MenuAjoutListeRetraitEffacementConversionEtEchap) {
    if (!e2e::TmuxDisponible()) GTEST_SKIP() << "tmux absent";
    Scene s;
    {
        Octets ancien(66, 0);
        Ajouter(ancien, cat::EnregOldTOC{1, 12, 3, cat::NomSur60("ABC")});
        Ajouter(ancien, cat::EnregOldTOC{2, 7, 5, cat::NomSur60("BASIC")});
        EcrireFichier(s.dossier + "/OLDTOC", ancien);
    }
    ASSERT_TRUE(s.Lancer(TOMBRIL_BIN));
    ASSERT_TRUE(s.Voir("Appuyer sur s pour supprimer un enregistrement dans la TOC")) << s.Ecran();
    EXPECT_NE(s.Ecran().find("Appuyer sur n créer une NewTOC vierge"), std::string::npos);
    EXPECT_EQ(s.Ecran().rfind("Appuyer sur Escape pour terminer le pgr", 0), 0u) << "the menu starts on row 1";

    // a, then l shows the entry.
    s.Taper("a");
    ASSERT_TRUE(s.Voir("Nom de fichier à insérer?"));
    s.Taper("'  JEU' Enter");
    ASSERT_TRUE(s.Voir("Type de fichier?"));
    s.Taper("1 Enter");
    ASSERT_TRUE(s.Voir("Index du nom de fichier DOS?"));
    s.Taper("12 Enter l");
    ASSERT_TRUE(s.Voir("    1    12     3     2     2 JEU")) << s.Ecran();
    EXPECT_NE(s.Ecran().find("NbFic       : 1"), std::string::npos);

    // s removes it.
    s.Taper("s");
    ASSERT_TRUE(s.Voir("Nom de fichier à supprimer?"));
    s.Taper("JEU Enter 1 Enter m l");
    ASSERT_TRUE(s.Voir("NbFic       : 0")) << s.Ecran();
    EXPECT_EQ(s.Ecran().find("JEU"), std::string::npos);

    // n blanks a catalogue that has entries. The listings before and after look alike, but only
    // the one after n, below the menu that m redraws, comes without the listing of X.
    const std::string ligneX = "    1     1     1     2     2 X";
    s.Taper("a X Enter 1 Enter 1 Enter l");
    ASSERT_TRUE(s.Voir(ligneX)) << s.Ecran();
    s.Taper("n m l");
    ASSERT_TRUE(VoirSans(s, "Index Libre : 2", ligneX)) << s.Ecran();
    EXPECT_EQ(cat::IndexLibreDe(EnteteDe(s.dossier)), 2);

    // c converts OLDTOC.
    s.Taper("c");
    ASSERT_TRUE(s.Voir("Fin de conversion de OLDTOC vers TOC")) << s.Ecran();
    const std::string ecran = s.Ecran();
    EXPECT_EQ(ecran.rfind("Conversion de OLDTOC vers TOC", 0), 0u) << "the screen was cleared first";
    EXPECT_NE(ecran.find("    1    12     3  ABC"), std::string::npos);
    EXPECT_NE(ecran.find("    2     7     5  BASIC"), std::string::npos);
    EXPECT_EQ(Champs(EnteteDe(s.dossier)), (std::vector<int>{4, 2, 3, 3, 2}));

    s.Taper("Escape");
    ASSERT_TRUE(s.Voir("FIN=0")) << s.Ecran();
}

}  // namespace
}  // namespace essai

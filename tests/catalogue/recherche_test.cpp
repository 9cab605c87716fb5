// The search dialogue: advice, two questions, the record number a LOAD would pick.
#include "catalogue/recherche.h"

#include "base/cp437.h"
#include "catalogue/vues.h"
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

// Types scripted answers into cat::RechercheTOC and reads the result back as the last line on the
// fake screen. SetUp fills records 2 to 5 with ABC and ABD of type 1, then " XY" and "XZ" of type
// 2, and puts the cursor on 2; the expected numbers rest on that order. A search leaves the cursor
// alone, so one test can run several in a row.
class Recherche : public EssaiCatalogue {
protected:
    void SetUp() override {
        EssaiCatalogue::SetUp();
        ASSERT_TRUE(cat::CreerTOCVierge());
        for (cat::EnregTOC e : {Entree(1, 1, "ABC"), Entree(1, 2, "ABD"), Entree(2, 3, " XY"), Entree(2, 4, "XZ")}) {
            ASSERT_TRUE(cat::AjouterEnreg(e));
        }
        Curseur(2);
    }
    // The result line of one search typed as `touches`.
    std::string Chercher(const std::string& touches) {
        doubles_->clavier.Taper(touches);
        cat::RechercheTOC();
        std::string tout = Ecran();
        // Blank rows end the screen text; left in place, they would make the last line empty.
        tout.erase(tout.find_last_not_of('\n') + 1);
        return tout.substr(tout.rfind('\n') + 1);
    }
};

TEST_F(Recherche, DialogueTelQuAffiche) {
    Chercher("AB\r1\r");
    EXPECT_EQ(Ecran().substr(0, Ecran().find("\n\n")),
              plat::Cp437("Si le nom contient des blancs en tête, alors mettre le nom entre guillemets\n"
                          "Nom de fichier à rechercher? AB\n"
                          "Type de fichier à rechercher? 1\n"
                          " 2"));
}

TEST_F(Recherche, ReponsesSelonLeCurseurEtLesGuillemets) {
    EXPECT_EQ(Chercher("AB\r1\r"), " 2");
    EXPECT_EQ(Chercher("ABC\r2\r"), "-1");
    EXPECT_EQ(Chercher(" X\r2\r"), " 5") << "leading blank dropped without quotes";
    EXPECT_EQ(Chercher("\" X\"\r2\r"), " 4");
    EXPECT_EQ(Chercher("\r2\r"), " 4") << "empty name: first entry of the type from the cursor";
    EXPECT_EQ(Chercher("AB\run\r1\r"), " 2") << "a type that is not a number is asked again";
    EXPECT_EQ(Entete().PtrCour, 2) << "the search leaves the cursor";
    // One forward step takes the cursor from 2 to 3, so the same answers now find ABD.
    cat::LectureTOC(0, cat::kVuesTombril);
    EXPECT_EQ(Chercher("AB\r1\r"), " 3");
}

}  // namespace
}  // namespace essai

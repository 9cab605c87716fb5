// tombril's menu and command loop.
#include "maintenance/menu.h"

#include "base/cp437.h"
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

class Menu : public EssaiCatalogue {
protected:
    plat::FakeClavier& Clavier() { return doubles_->clavier; }
    // Runs tombril as its main does, on the doubles, until the keys typed end it.
    plat::FinExecution Lancer(const std::string& touches) {
        Clavier().Taper(touches);
        Clavier().avantLecture = [](plat::FakeClavier& c, long lectures) {
            if (lectures > 100000 && c.touches.empty()) c.Taper("\x1b");  // a test never hangs
        };
        return plat::ExecuterProgramme({nullptr, &doubles_->horloge, &doubles_->clavier, {}}, tom::BoucleTOC);
    }
};

// The twelve lines as printed, the n line with its closing blank.
const char* const kLignesMenu[] = {
    "Appuyer sur Escape pour terminer le pgr",
    "",
    "Appuyer sur d pour tester une lecture sans nom de fichier sens DIRECT",
    "Appuyer sur i pour tester une lecture sans nom de fichier sens INVERSE",
    "Appuyer sur c convertir TOC en NewTOC",
    "Appuyer sur l lister NewTOC",
    "Appuyer sur n créer une NewTOC vierge ",
    "Appuyer sur m pour réafficher ce menu",
    "Appuyer sur a pour ajouter un enregistrement dans la TOC",
    "Appuyer sur r pour rechercher un enregistrement dans la TOC",
    "Appuyer sur s pour supprimer un enregistrement dans la TOC",
    "",
};

// The menu as the screen's text shows it: no blanks at line ends, nothing after the last text.
const std::string kMenu = [] {
    std::string texte;
    for (const char* l : kLignesMenu) {
        std::string ligne = plat::Cp437(l);
        ligne.erase(ligne.find_last_not_of(' ') + 1);
        texte += ligne + "\n";
    }
    texte.erase(texte.find_last_not_of('\n') + 1);
    return texte + "\n";
}();

std::string EcranSansFin() {
    std::string e = Ecran();
    e.erase(e.find_last_not_of('\n') + 1);
    return e + "\n";
}

TEST_F(Menu, DouzeLignesEnGrisClairPuisEchapTermineSansRien) {
    const plat::FinExecution fin = Lancer("\x1b");
    EXPECT_EQ(fin.code, 0);
    EXPECT_TRUE(fin.message.empty());
    EXPECT_EQ(EcranSansFin(), kMenu);
    const std::string ligneN = plat::Cp437("Appuyer sur n créer une NewTOC vierge ");
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 7).substr(0, ligneN.size()), ligneN);
    const plat::Page& page = plat::PageMontree(plat::P().ecran);
    EXPECT_EQ(page.ligne, 13);
    EXPECT_EQ(page.colonne, 1);
    const plat::Cellule& c = plat::CelluleDe(page, 1, 1);
    EXPECT_EQ(c.avant, 7);
    EXPECT_EQ(c.fond, 0);
    EXPECT_FALSE(plat::P().touches.arme);
}

// Each menu line exactly as long as its text, the n line's closing blank included: the first
// keyboard poll, which comes after the clear, dots the page, so the cells the menu does not print
// keep their dot.
TEST_F(Menu, ChaqueLigneEstEcriteJusquASonDernierCaractere) {
    Clavier().avantLecture = [](plat::FakeClavier&, long lectures) {
        if (lectures == 0) plat::P().ecran.pages[0].cellules.fill(plat::Cellule{'.', 7, 0});
    };
    plat::Localiser(plat::P().ecran, 20, 1);
    tom::AfficherMenuTOC();
    for (int r = 1; r <= 12; ++r) {
        const std::string ligne = plat::Cp437(kLignesMenu[r - 1]);
        EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, r), ligne + std::string(plat::kColonnes - ligne.size(), '.'))
            << "row " << r;
    }
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 13), std::string(plat::kColonnes, '.'));
}

TEST_F(Menu, LesTouchesHorsTableNeFontRien) {
    doubles_->clavier.Taper("CLDxZ ");
    doubles_->clavier.touches.push_back(plat::ToucheFonction(8));
    doubles_->clavier.touches.push_back(plat::ToucheEtendue(plat::Scan::Haut));
    Lancer("\x1b");
    EXPECT_EQ(EcranSansFin(), kMenu);
    EXPECT_TRUE(LireFichier("OLDTOC").empty());
}

TEST_F(Menu, BoucleAuReposNEcritRienEtDortEntreLesLectures) {
    const double debut = doubles_->horloge.t;
    Clavier().avantLecture = [](plat::FakeClavier& c, long lectures) {
        if (lectures == 200) c.Taper("\x1b");
    };
    plat::ExecuterProgramme({nullptr, &doubles_->horloge, &doubles_->clavier, {}}, tom::BoucleTOC);
    EXPECT_EQ(EcranSansFin(), kMenu);
    EXPECT_GT(doubles_->horloge.t - debut, 5.0);
}

TEST_F(Menu, MRedessineLeMenuDepuisLaLigneUn) {
    Lancer("l\rm\x1b");
    EXPECT_EQ(EcranSansFin(), kMenu);
}

TEST_F(Menu, EchapDansUneQuestionLuiAppartient) {
    Lancer(
        "aAB\x1b"
        "CD\r1\r2\r\x1b");
    EXPECT_EQ(Entete().NbFic, 1);
    EXPECT_EQ(EntreeLue(2).NomFichier, cat::NomSur60("CD"));
}

TEST_F(Menu, EffacerDeuxFoisVautEffacerUneFois) {
    Catalogue(3);
    Lancer("n\x1b");
    const Octets une = LireFichier("TOC");
    Lancer("n\x1b");
    EXPECT_EQ(LireFichier("TOC"), une);
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{2, 1, 1, 1, 0}));
    EXPECT_EQ(une.size(), 4u * 70) << "old records stay in the file";
}

TEST_F(Menu, UnFichierEnEchecTermineLeProgrammeEnNommantLErreur) {
    std::filesystem::create_directory("TOC");
    const plat::FinExecution fin = Lancer("l");
    EXPECT_EQ(fin.code, 1);
    EXPECT_NE(fin.message.find("TOC"), std::string::npos);
    EXPECT_NE(fin.message.find(plat::Cp437("répertoire")), std::string::npos) << fin.message;
}

}  // namespace
}  // namespace essai

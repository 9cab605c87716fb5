// Conversion of OLDTOC into TOC.
#include "catalogue/vues.h"
#include "maintenance/conversion.h"
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

// Each test lays down the files it needs, runs ConversionTOC, then checks both the records of TOC
// and the lines left on the screen.
class Conversion : public DossierTemporaire {
protected:
    // OLDTOC with an unused record 1 and the given entries.
    static void AncienCatalogue(const std::vector<cat::EnregOldTOC>& entrees, size_t octetsEnTrop = 0) {
        // The 66 filler bytes take up exactly one record: three 2-byte integers plus a
        // 60-character name. The entries therefore start at record 2, and 0xEE would show up if
        // record 1 were read as an entry.
        Octets o(66, 0xEE);
        for (const cat::EnregOldTOC& e : entrees) Ajouter(o, e);
        o.insert(o.end(), octetsEnTrop, 'z');
        EcrireFichier("OLDTOC", o);
    }
    // The length is taken from the name before NomSur60 brings it to 60 characters, so "ABC" gives
    // 3.
    static cat::EnregOldTOC Ancien(int16_t type, int16_t index, const std::string& nom) {
        return cat::EnregOldTOC{type, index, static_cast<int16_t>(nom.size()), cat::NomSur60(nom)};
    }
};

// Text after the last newline is dropped, as are blank lines at the end; blank lines in between
// stay, so indexes into the result match screen rows.
std::vector<std::string> Lignes() {
    std::vector<std::string> l;
    std::string tout = Ecran();
    for (size_t d = 0, f; (f = tout.find('\n', d)) != std::string::npos; d = f + 1) l.push_back(tout.substr(d, f - d));
    while (!l.empty() && l.back().empty()) l.pop_back();
    return l;
}

TEST_F(Conversion, ThreeOldEntriesBecomeRecordsTwoToFourInOrder) {
    Catalogue(5);  // entries that the conversion makes unreachable
    AncienCatalogue({Ancien(1, 12, "ABC"), Ancien(2, 13, "PROG"), Ancien(1, 12, "ABC")});
    plat::AfficherLigne("menu d'avant");  // cleared by the conversion
    tom::ConversionTOC();
    // The leading 5 is still that of Catalogue(5), while the final 3 counts only the converted
    // entries.
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{5, 2, 4, 4, 3}));
    EXPECT_EQ(EntreeLue(2).PtrSuiv, 3);
    EXPECT_EQ(EntreeLue(3).PtrSuiv, 4);
    EXPECT_EQ(EntreeLue(4).PtrPrec, 3);
    EXPECT_EQ(EntreeLue(3).Index, 13);
    EXPECT_EQ(EntreeLue(4).NomFichier, cat::NomSur60("ABC")) << "duplicates pass as they are";

    // Columns of 5, 6 and 6 characters, two blanks and a 60-character name make 79. Ecran gives
    // the row without its trailing blanks, so the full width is checked on the screen row itself,
    // row 4, after the title and two heading lines.
    const std::string ligne = "    1    12     3  ABC" + std::string(57, ' ');
    ASSERT_EQ(ligne.size(), 79u);
    const std::vector<std::string> attendu = {
        "Conversion de OLDTOC vers TOC",
        "TypF. Index LgNom Nom De Fichier DAI",
        "===== ===== ===== ==================",
        "    1    12     3  ABC",
        "    2    13     4  PROG",
        "    1    12     3  ABC",
        "Fin de conversion de OLDTOC vers TOC",
    };
    EXPECT_EQ(Lignes(), attendu);
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 4).substr(0, 79), ligne);
    const plat::Page& page = plat::PageMontree(plat::P().ecran);
    EXPECT_EQ(plat::CelluleDe(page, 1, 1).avant, 12);
    EXPECT_EQ(plat::CelluleDe(page, 2, 1).avant, 7);
    EXPECT_EQ(plat::CelluleDe(page, 7, 1).avant, 12);
    EXPECT_EQ(plat::P().ecran.avant, 7);

    cat::LectureTOC(0, cat::kVuesTombril);
    // Characters 6 to 10 of the last line hold the index; stoi skips the blanks before it.
    EXPECT_EQ(std::stoi(Lignes().back().substr(6, 5)), 12) << "the cursor stands on the last converted entry";
    EXPECT_EQ(Entete().PtrCour, 2);
}

TEST_F(Conversion, MissingOldCatalogueGivesABlankOne) {
    Catalogue(2);
    tom::ConversionTOC();
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{2, 1, 1, 1, 0}));
    // Title, two heading lines and the closing line, with no entry between them.
    EXPECT_EQ(Lignes().size(), 4u);
    EXPECT_TRUE(std::filesystem::exists("OLDTOC"));
}

TEST_F(Conversion, TrailingPartialRecordIsLeftAndSaidSo) {
    AncienCatalogue({Ancien(1, 1, "A"), Ancien(1, 2, "B")}, 30);
    tom::ConversionTOC();
    EXPECT_EQ(Entete().NbFic, 2);
    const std::vector<std::string> l = Lignes();
    ASSERT_EQ(l.size(), 7u) << Ecran();
    // Three heading lines and two entries fill l[0] to l[4], so the notice about the 30 leftover
    // bytes comes just before the closing line.
    EXPECT_NE(l[5].find("30"), std::string::npos) << l[5];
    EXPECT_EQ(l[6], "Fin de conversion de OLDTOC vers TOC");
}

}  // namespace
}  // namespace essai

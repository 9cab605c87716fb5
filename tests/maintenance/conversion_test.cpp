// Conversion of OLDTOC into TOC.
#include "maintenance/conversion.h"

#include <optional>

#include "base/cp437.h"
#include "catalogue/vues.h"
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

class Conversion : public EssaiCatalogue {
protected:
    // OLDTOC with an unused record 1 and the given entries.
    static void AncienCatalogue(const std::vector<cat::EnregOldTOC>& entrees, size_t octetsEnTrop = 0) {
        // Record 1 is 66 bytes, three 16-bit fields and a 60-byte name. The 0xEE filler would show
        // up in the results if the conversion took it for an entry.
        Octets o(66, 0xEE);
        for (const cat::EnregOldTOC& e : entrees)
            Ajouter(o, e);
        o.insert(o.end(), octetsEnTrop, 'z');
        EcrireFichier("OLDTOC", o);
    }
    // The length field holds the size of the name before it is padded to 60 bytes.
    static cat::EnregOldTOC Ancien(int16_t type, int16_t index, const std::string& nom) {
        return cat::EnregOldTOC{type, index, static_cast<int16_t>(nom.size()), cat::NomSur60(nom)};
    }
};

// The displayed page cut at each newline, without the blank rows at its end, so back() is the last
// row with text. On a blank page the result is empty and back() must not be called.
std::vector<std::string> Lignes() {
    std::vector<std::string> l;
    std::string tout = Ecran();
    for (size_t d = 0, f; (f = tout.find('\n', d)) != std::string::npos; d = f + 1)
        l.push_back(tout.substr(d, f - d));
    while (!l.empty() && l.back().empty())
        l.pop_back();
    return l;
}

TEST_F(Conversion, TroisAnciennesEntreesDeviennentLesEnregistrementsDeuxAQuatre) {
    Catalogue(5);  // entries that the conversion makes unreachable
    AncienCatalogue({Ancien(1, 12, "ABC"), Ancien(2, 13, "PROG"), Ancien(1, 12, "ABC")});
    plat::AfficherLigne("menu d'avant");  // cleared by the conversion
    tom::ConversionTOC();
    // Three entries fill records 2 to 4, hence 5, one past the last, and a count of 3. A blank
    // catalogue gives 2, 1, 1, 1, 0.
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{5, 2, 4, 4, 3}));
    EXPECT_EQ(EntreeLue(2).PtrSuiv, 3);
    EXPECT_EQ(EntreeLue(3).PtrSuiv, 4);
    EXPECT_EQ(EntreeLue(4).PtrPrec, 3);
    EXPECT_EQ(EntreeLue(3).Index, 13);
    EXPECT_EQ(EntreeLue(4).NomFichier, cat::NomSur60("ABC")) << "duplicates pass as they are";

    // Columns of 5, 6 and 6 characters, two blanks and the 60-byte name make 79. Lignes() gives
    // the rows without their padding, so the full width is checked on screen row 5, the first
    // entry.
    const std::string ligne = "    1    12     3  ABC" + std::string(57, ' ');
    ASSERT_EQ(ligne.size(), 79u);
    const std::vector<std::string> attendu = {
        "Conversion de OLDTOC vers TOC",
        plat::Cp437("L'ancien catalogue TOC est gardé dans TOC.bak"),
        "TypF. Index LgNom Nom De Fichier DAI",
        "===== ===== ===== ==================",
        "    1    12     3  ABC",
        "    2    13     4  PROG",
        "    1    12     3  ABC",
        "Fin de conversion de OLDTOC vers TOC",
    };
    EXPECT_EQ(Lignes(), attendu);
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 5).substr(0, 79), ligne);
    const plat::Page& page = plat::PageMontree(plat::P().ecran);
    EXPECT_EQ(plat::CelluleDe(page, 1, 1).avant, 12);
    EXPECT_EQ(plat::CelluleDe(page, 2, 1).avant, 7);
    EXPECT_EQ(plat::CelluleDe(page, 8, 1).avant, 12);
    // The closing row is in colour 12, but the current colour must be back to 7 for whatever is
    // printed next.
    EXPECT_EQ(plat::P().ecran.avant, 7);

    cat::LectureTOC(0, cat::kVuesTombril);
    // Characters 6 to 10 of a row are its Index column.
    EXPECT_EQ(std::stoi(Lignes().back().substr(6, 5)), 12) << "the cursor stands on the last converted entry";
    EXPECT_EQ(Entete().PtrCour, 2);
}

// A missing or entry-less OLDTOC (a typo, the wrong folder) converts nothing and leaves TOC as
// it was, byte for byte.
TEST_F(Conversion, RienAConvertirNeChangeRien) {
    // No value means no file at all, while an empty value means a file of zero bytes; the two get
    // different messages.
    struct Cas {
        const char* nom;
        std::optional<Octets> ancien;
        const char* ligne;
    };
    const Cas cas[] = {
        {"missing", std::nullopt, "Rien à convertir : pas de fichier OLDTOC"},
        {"empty", Octets{}, "Rien à convertir : OLDTOC ne contient aucune entrée"},
        {"header only", Octets(66, 0xEE), "Rien à convertir : OLDTOC ne contient aucune entrée"},
    };
    // Written once for all the cases, so each one must leave TOC intact for the next.
    Catalogue(2);
    const Octets avant = LireFichier("TOC");
    for (const Cas& c : cas) {
        // Clears the file of the previous case; removing one that does not exist is no error.
        std::filesystem::remove("OLDTOC");
        if (c.ancien) EcrireFichier("OLDTOC", *c.ancien);
        tom::ConversionTOC();
        EXPECT_EQ(LireFichier("TOC"), avant) << c.nom;
        // Exactly two rows each time, though nothing here erases the page between cases: the
        // conversion has to do it.
        EXPECT_EQ(Lignes(), (std::vector<std::string>{"Conversion de OLDTOC vers TOC", plat::Cp437(c.ligne)})) << c.nom;
        EXPECT_EQ(std::filesystem::exists("OLDTOC"), c.ancien.has_value()) << c.nom;
        EXPECT_FALSE(std::filesystem::exists("TOC.bak")) << c.nom;
    }
}

// The catalogue that n or c replaces is kept as TOC.bak, its bytes as they were, and one line
// says so; blanking a blank catalogue keeps the copy of the real one.
TEST_F(Conversion, CatalogueRemplaceGardeSousTocBak) {
    Catalogue(3);
    const Octets avant = LireFichier("TOC");
    tom::NouveauTOC();
    EXPECT_EQ(LireFichier("TOC.bak"), avant);
    EXPECT_EQ(Lignes().back(), plat::Cp437("L'ancien catalogue TOC est gardé dans TOC.bak"));
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{2, 1, 1, 1, 0}));
    // With the page erased first, the zero rows expected below show that the second call prints
    // nothing.
    plat::EffacerPage(plat::P().ecran);
    tom::NouveauTOC();
    EXPECT_EQ(LireFichier("TOC.bak"), avant) << "a blank TOC is not worth a copy";
    EXPECT_EQ(Lignes().size(), 0u);

    Catalogue(2);
    const Octets deux = LireFichier("TOC");
    AncienCatalogue({Ancien(1, 12, "ABC")});
    tom::ConversionTOC();
    // The newer catalogue replaces the three-entry copy that TOC.bak held until now.
    EXPECT_EQ(LireFichier("TOC.bak"), deux);
    EXPECT_EQ(Entete().NbFic, 1);
    EXPECT_FALSE(std::filesystem::exists("TOC.bak.tmp"));
}

TEST_F(Conversion, EnregistrementPartielFinalLaisseEtSignale) {
    // The file has 66 + 2 * 66 + 30 = 228 bytes: three whole records, the first unused, so two
    // entries and 30 bytes left over.
    AncienCatalogue({Ancien(1, 1, "A"), Ancien(1, 2, "B")}, 30);
    tom::ConversionTOC();
    EXPECT_EQ(Entete().NbFic, 2);
    const std::vector<std::string> l = Lignes();
    // Title, two heading rows, two entries, the notice and the end. There was no TOC to keep, so
    // no row about TOC.bak. The assertion also guards the indexing below.
    ASSERT_EQ(l.size(), 7u) << Ecran();
    EXPECT_NE(l[5].find("30"), std::string::npos) << l[5];
    EXPECT_EQ(l[6], "Fin de conversion de OLDTOC vers TOC");
}

}  // namespace
}  // namespace essai

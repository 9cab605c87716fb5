// The store writer that the demo and the end-to-end tests use: its checksums and TOC layout.
#include "sim/magasin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/commun/dossier_temporaire.h"
#include "tests/commun/executer.h"

namespace daisim {
namespace {

TEST(Magasin, ChecksumDuDai) {
    EXPECT_EQ(ChecksumDai({0x00, 0x10}), 0x79);
    EXPECT_EQ(ChecksumDai(Texte("abc")), 0xF6);
    EXPECT_EQ(Bloc(Texte("abc")), (std::vector<uint8_t>{0, 3, ChecksumDai({0, 3}), 'a', 'b', 'c', 0xF6}));
}

TEST(Magasin, TocChaineLesEntreesDansLOrdre) {
    const auto toc = ContenuToc({{"AB", 1, 7, {}, false}, {"CDE", 2, 9, {}, false}});
    ASSERT_EQ(toc.size(), 3u * 70);
    auto mot = [&](size_t rec, size_t champ) {
        return toc[(rec - 1) * 70 + champ * 2] | (toc[(rec - 1) * 70 + champ * 2 + 1] << 8);
    };
    // Header: IndexLibre, PtrDeb, PtrFin, PtrCour, NbFic.
    EXPECT_EQ((std::vector<int>{mot(1, 0), mot(1, 1), mot(1, 2), mot(1, 3), mot(1, 4)}),
              (std::vector<int>{4, 2, 3, 2, 2}));
    // Entries: PtrPrec, PtrSuiv, Index, TypF, LgNom, then the padded name.
    EXPECT_EQ((std::vector<int>{mot(2, 0), mot(2, 1), mot(2, 2), mot(2, 3), mot(2, 4)}),
              (std::vector<int>{2, 3, 7, 1, 2}));
    EXPECT_EQ((std::vector<int>{mot(3, 0), mot(3, 1), mot(3, 2), mot(3, 3), mot(3, 4)}),
              (std::vector<int>{2, 3, 9, 2, 3}));
    EXPECT_EQ(std::string(toc.begin() + 140 + 10, toc.begin() + 140 + 14), "CDE ");
    EXPECT_EQ(NomDonnees(9), "00009");
}

}  // namespace
}  // namespace daisim

namespace {

essai::Resultat Executer(const std::string& arguments) {
    return essai::Executer(std::string(DAISIM_MAGASIN_BIN) + " " + arguments);
}

// The program the README gives for a first store: it makes its folder, and never writes over a
// store that is there already.
TEST(Magasin, LeProgrammeCreeLeDossierEtNEcraseJamaisUnDepot) {
    const std::filesystem::path dossier = essai::CreerDossierTemporaire("magasin") / "neuf";
    const essai::Resultat premier = Executer(dossier.string());
    EXPECT_EQ(premier.code, 0) << premier.sortie;
    ASSERT_TRUE(std::filesystem::exists(dossier / "TOC"));

    std::ofstream(dossier / "TOC", std::ios::binary | std::ios::trunc) << "le mien";
    const essai::Resultat second = Executer(dossier.string());
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.sortie.rfind("daisim-magasin : ", 0), 0u) << second.sortie;
    std::ifstream toc(dossier / "TOC", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(toc), {}), "le mien") << "the store is left as it was";

    for (const char* faux : {"", "--bavard", "a b"}) {
        const essai::Resultat s = Executer(faux);
        EXPECT_EQ(s.code, 2) << faux;
        EXPECT_EQ(s.sortie.rfind("daisim-magasin : ", 0), 0u) << s.sortie;
        EXPECT_NE(s.sortie.find("(daisim-magasin --help pour l'aide)\n"), std::string::npos) << s.sortie;
    }
    EXPECT_EQ(Executer("--help").code, 0);
    EXPECT_EQ(Executer("--version").sortie.rfind("daisim-magasin ", 0), 0u);
    std::filesystem::remove_all(dossier.parent_path());
}

}  // namespace

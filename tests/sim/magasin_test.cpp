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

// The sample's files are what a DAI's LOAD asks for: the type byte BASIC's LOAD wants (0x30) on
// the two programs, with the text and the symbol table after the name; the array (0x32) with its
// one-byte kind (0x20: strings), as the tape format lays them out; the catalogue's type is the
// type byte's digit. Read back from the program's own output, block by block.
TEST(Magasin, LesTypesSontCeuxQueDemandeLeDai) {
    const std::filesystem::path dossier = essai::CreerDossierTemporaire("magasin-types");
    ASSERT_EQ(Executer((dossier / "d").string()).code, 0);
    struct Cas {
        const char* fichier;
        const char* nom;
        uint8_t type;
        std::string premier;  // the first block after the name, empty: a BASIC text
    };
    for (const Cas& c : {Cas{"00001", "BONJOUR", 0x30, ""}, Cas{"00002", "DAMIER", 0x30, ""},
                         Cas{"00003", "SCORES", 0x32, std::string(1, '\x20')},
                         Cas{"00004", "ROUTINE", 0x31, std::string("\x00\x30", 2)}}) {
        std::ifstream f(dossier / "d" / c.fichier, std::ios::binary);
        const std::string o(std::istreambuf_iterator<char>(f), {});
        ASSERT_FALSE(o.empty()) << c.fichier;
        EXPECT_EQ(static_cast<uint8_t>(o[0]), c.type) << c.nom;
        std::vector<std::string> blocs;
        for (size_t p = 1; p + 3 <= o.size();) {
            const size_t n = static_cast<size_t>(static_cast<uint8_t>(o[p]) << 8 | static_cast<uint8_t>(o[p + 1]));
            blocs.push_back(o.substr(p + 3, n));
            p += n + 4;
        }
        ASSERT_EQ(blocs.size(), 3u) << c.nom;
        EXPECT_EQ(blocs[0], c.nom);
        if (!c.premier.empty()) {
            EXPECT_EQ(blocs[1], c.premier) << c.nom << ": the array's kind, or the binary's address";
        } else {
            EXPECT_NE(blocs[1].find("10 "), std::string::npos) << c.nom << ": a BASIC text first";
        }
        EXPECT_FALSE(blocs[2].empty()) << c.nom;
    }
    std::ifstream toc(dossier / "d" / "TOC", std::ios::binary);
    const std::string t(std::istreambuf_iterator<char>(toc), {});
    ASSERT_EQ(t.size(), 5u * 70);
    EXPECT_EQ(std::vector<int>({t[70 + 6], t[140 + 6], t[210 + 6], t[280 + 6]}), std::vector<int>({0, 0, 2, 1}));
    std::filesystem::remove_all(dossier);
}

}  // namespace

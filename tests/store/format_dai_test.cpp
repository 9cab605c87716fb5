/*
 * Checks the DAI file parser on byte images built in memory: the checksum, the blocks found in a
 * correct file, the defect reported for a damaged one and its French text. The damaged cases
 * derive from one good image through Modifie and Plus, then compare the defect, block number and
 * offset that the analysis returns.
 */
#include "store/format_dai.h"

#include <gtest/gtest.h>

#include "fabrique.h"

namespace depot::test {
namespace {

TEST(ChecksumDAI, ValeursConnues) {
    EXPECT_EQ(ChecksumDAI(Octets{0x00, 0x10}), 0x79);
    EXPECT_EQ(ChecksumDAI(Octets{'a', 'b', 'c'}), 0xF6);
    // Even an empty input has a checksum, 0x56; the table of malformed files relies on it for an
    // empty leading block.
    EXPECT_EQ(ChecksumDAI(Octets{}), 0x56);
}

TEST(AnalyseFichierDAI, FichierCorrectDonneSesBlocs) {
    const Octets f = FichierDAI('1', {"JEU", std::string(300, 'x'), "z"});
    const Analyse a = AnalyserFichierDAI(f);
    ASSERT_TRUE(a.Bon()) << TexteDefaut(a);
    ASSERT_EQ(a.blocs.size(), 3u);
    // The type byte is at 0 and the "JEU" block takes 3 + 3 + 1 = 7 bytes, so the next block
    // starts at 8. debut points at the block's length bytes, not at its data.
    EXPECT_EQ(a.blocs[1].debut, 8u);
    EXPECT_EQ(a.blocs[1].longueur, 300);
    EXPECT_EQ(TexteBlocEnTete(f, a), "JEU");
}

// 65535 is the largest length that the two length bytes can hold.
TEST(AnalyseFichierDAI, BlocLongDeTailleMaximale) {
    EXPECT_TRUE(AnalyserFichierDAI(FichierDAI('2', {"N", std::string(65535, '\xA5')})).Bon());
}

// Takes f by value, so the good image stays intact for the next case.
Octets Modifie(Octets f, size_t position, uint8_t valeur) {
    f.at(position) = valeur;
    return f;
}

Octets Plus(Octets f, const Octets& fin) {
    f.insert(f.end(), fin.begin(), fin.end());
    return f;
}

TEST(AnalyseFichierDAI, FichiersMalFormes) {
    // Type byte, leading block "AB" (bytes 1-6), block "hello" (bytes 7-15), block "z" (16-20).
    const Octets bon = FichierDAI('1', {"AB", "hello", "z"});
    ASSERT_TRUE(AnalyserFichierDAI(bon).Bon());
    // bloc counts from 1, the leading block included, and is 0 when no block is at fault. position
    // is the offset where the faulty block starts, not that of the altered byte: changing byte 11
    // gives 7.
    struct Cas {
        const char* nom;
        Octets octets;
        Defaut defaut;
        int bloc;
        size_t position;
    };
    const Cas cas[] = {
        {"vide", {}, Defaut::FichierVide, 0, 0},
        {"octet de type seul", {'1'}, Defaut::BlocTronque, 1, 1},
        {"checksum de longueur du bloc d'en-tête", Modifie(bon, 3, bon[3] ^ 1), Defaut::ChecksumLongueur, 1, 1},
        {"checksum de longueur d'un bloc de données", Modifie(bon, 9, bon[9] ^ 0x80), Defaut::ChecksumLongueur, 2, 7},
        {"checksum de bloc", Modifie(bon, 15, bon[15] ^ 1), Defaut::ChecksumBloc, 2, 7},
        {"donnée altérée", Modifie(bon, 11, 'H'), Defaut::ChecksumBloc, 2, 7},
        {"dernier bloc tronqué", Octets(bon.begin(), bon.end() - 1), Defaut::BlocTronque, 3, 16},
        {"dernier bloc réduit à son en-tête", Octets(bon.begin(), bon.end() - 2), Defaut::BlocTronque, 3, 16},
        {"deux octets en trop", Plus(bon, {0x1A, 0x1A}), Defaut::OctetsEnTrop, 4, 21},
        {"un octet en trop", Plus(bon, {0x00}), Defaut::OctetsEnTrop, 4, 21},
        // Longer garbage cannot be told from a damaged block header.
        {"en-tête de bloc illisible en fin", Plus(bon, {0x1A, 0x1A, 0x1A, 0x1A}), Defaut::ChecksumLongueur, 4, 21},
        {"bloc de longueur nulle", Plus(bon, {0x00, 0x00, ChecksumDAI(Octets{0, 0}), ChecksumDAI(Octets{})}),
         Defaut::LongueurNulle, 4, 21},
        // An unnamed file: valid, with an empty name.
        {"bloc d'en-tête de longueur nulle", {'1', 0x00, 0x00, ChecksumDAI(Octets{0, 0}), 0x56}, Defaut::Aucun, 0, 0},
    };
    for (const Cas& c : cas) {
        const Analyse a = AnalyserFichierDAI(c.octets);
        EXPECT_EQ(a.defaut, c.defaut) << c.nom;
        EXPECT_EQ(a.bloc, c.bloc) << c.nom;
        EXPECT_EQ(a.position, c.position) << c.nom;
        // A failed analysis yields no name, even when the leading block itself was sound.
        EXPECT_TRUE(TexteBlocEnTete(c.octets, a).empty()) << c.nom;
    }
}

TEST(AnalyseFichierDAI, MessagesEnFrancais) {
    const Octets bon = FichierDAI('1', {"AB", "hello"});
    // The messages count bytes from 1: offset 7 is printed as "octet 8".
    EXPECT_EQ(TexteDefaut(AnalyserFichierDAI(Modifie(bon, 15, bon[15] ^ 1))),
              "bloc 2 (qui commence à l'octet 8) : checksum du bloc erroné");
    EXPECT_EQ(TexteDefaut(AnalyserFichierDAI(Modifie(bon, 3, 0))),
              "bloc 1 (bloc d'en-tête, qui commence à l'octet 2) : checksum de la longueur erroné");
    EXPECT_EQ(TexteDefaut(AnalyserFichierDAI(Plus(bon, {7}))), "octets en trop après le bloc 2 (octet 17)");
    EXPECT_EQ(TexteDefaut(AnalyserFichierDAI(Octets{})), "fichier vide");
}

}  // namespace
}  // namespace depot::test

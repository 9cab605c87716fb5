#include "platform/trace_ligne.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/protocole_dai.h"
#include "fichierdai/checksum.h"
#include "platform/doubles/doubles.h"

namespace {

namespace fs = std::filesystem;

std::string Contenu(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> Lignes(const std::string& texte) {
    std::vector<std::string> lignes;
    std::istringstream s(texte);
    for (std::string l; std::getline(s, l);)
        lignes.push_back(l);
    return lignes;
}

// A PC side that polls as the serial primitives do: line status, then the data register; and a
// clock that moves 2 ms per byte, so every line has its own time.
struct Trace : ::testing::Test {
    // One file per test and process: ctest runs the tests of this fixture side by side.
    fs::path fichier = fs::path(::testing::TempDir()) /
                       ("trace_ligne_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                        "_" + std::to_string(::getpid()) + ".txt");
    plat::FakeUart dai;
    plat::FakeHorloge horloge;
    plat::TraceLigne trace;

    void SetUp() override {
        fs::remove(fichier);
        horloge.t = 100.0;
    }
    void TearDown() override {
        plat::FermerTrace(trace);
        fs::remove(fichier);
    }
    void Ouvrir() { ASSERT_EQ(plat::OuvrirTrace(trace, fichier.string(), dai, horloge), ""); }
    uint8_t Recevoir() {
        while ((trace.Lire(plat::kRegEtatLigne) & plat::kLsrOctetRecu) == 0) {
        }
        horloge.Avancer(0.002);
        return trace.Lire(plat::kRegDonnees);
    }
    void Envoyer(uint8_t octet) {
        horloge.Avancer(0.002);
        trace.Ecrire(plat::kRegDonnees, octet);
    }
    // The DAI's ENQ and request code 5, each answered by the PC's ACK: the block follows.
    void OuvrirBlocEnFlux() {
        dai.Recevoir({5});
        ASSERT_EQ(Recevoir(), 5);
        Envoyer(6);
        dai.Recevoir({14, 5});
        ASSERT_EQ(Recevoir(), 14);
        ASSERT_EQ(Recevoir(), 5);
        Envoyer(6);
    }
};

TEST_F(Trace, ChaqueOctetDansLOrdreEtVideEnFinDeDialogue) {
    Ouvrir();
    // The DAI opens an RBLK dialogue; after each of the PC's bytes it sends the next ACK, and
    // after the block its SI; the modem register does not cross the line.
    const std::vector<uint8_t> bloc = {0x00, 0x01, 0x02, 0x0F, 0x44};
    size_t envoyes = 0;
    dai.surEnvoi = [&](plat::FakeUart& u, uint8_t) {
        if (++envoyes == 1)
            u.Recevoir({14, 2});
        else if (envoyes < 2 + bloc.size())
            u.Recevoir({6});
        else if (envoyes == 2 + bloc.size())
            u.Recevoir({15});
    };
    trace.Ecrire(plat::kRegModem, 3);
    dai.Recevoir({5});
    ASSERT_EQ(Recevoir(), 5);
    Envoyer(6);
    ASSERT_EQ(Recevoir(), 14);
    ASSERT_EQ(Recevoir(), 2);
    Envoyer(6);
    for (uint8_t o : bloc) {
        ASSERT_EQ(Recevoir(), 6);
        Envoyer(o);
    }
    ASSERT_EQ(Recevoir(), 15);
    EXPECT_EQ(Contenu(fichier), "") << "rien avant la fin du dialogue";
    Envoyer(6);

    const std::vector<std::string> attendu = {
        "       2 DAI->PC 05 ENQ",
        "       4 PC->DAI 06 ACK",
        "       6 DAI->PC 0E SO",
        "       8 DAI->PC 02 RBLK",
        "      10 PC->DAI 06 ACK",
        "      12 DAI->PC 06 ACK",
        "      14 PC->DAI 00 longueur (octet fort)",
        "      16 DAI->PC 06 ACK",
        "      18 PC->DAI 01 longueur (octet faible)",
        "      20 DAI->PC 06 ACK",
        "      22 PC->DAI 02 somme de la longueur",
        "      24 DAI->PC 06 ACK",
        "      26 PC->DAI 0F donnée",
        "      28 DAI->PC 06 ACK",
        "      30 PC->DAI 44 somme du bloc",
        "# bloc de 1 octets : 5 octets en 20 ms, 4,00 ms par octet",
        "      32 DAI->PC 0F SI",
        "      34 PC->DAI 06 ACK",
    };
    std::vector<std::string> lignes = Lignes(Contenu(fichier));
    ASSERT_FALSE(lignes.empty());
    EXPECT_EQ(lignes.front()[0], '#');
    lignes.erase(lignes.begin());
    EXPECT_EQ(lignes, attendu);
    EXPECT_EQ(dai.envoye, (std::vector<uint8_t>{6, 6, 0x00, 0x01, 0x02, 0x0F, 0x44, 6}));
}

TEST_F(Trace, SeulsLesOctetsQuiPassentComptent) {
    {
        std::ofstream f(fichier);
        f << "ancienne trace\n";
    }
    Ouvrir();
    // A data read with nothing waiting gives 0 and is no byte; a read without a status read
    // before it still takes a real byte; status reads are not bytes.
    EXPECT_EQ(trace.Lire(plat::kRegDonnees), 0);
    dai.Recevoir({0x00, 0x5A});
    EXPECT_EQ(trace.Lire(plat::kRegDonnees), 0x00);
    EXPECT_NE(trace.Lire(plat::kRegEtatLigne) & plat::kLsrOctetRecu, 0);
    EXPECT_NE(trace.Lire(plat::kRegEtatLigne) & plat::kLsrOctetRecu, 0);
    EXPECT_EQ(trace.Lire(plat::kRegDonnees), 0x5A);
    EXPECT_EQ(trace.Lire(plat::kRegDonnees), 0);
    // Closing writes out what no dialogue end flushed, after what the file already held.
    plat::FermerTrace(trace);
    const std::vector<std::string> lignes = Lignes(Contenu(fichier));
    ASSERT_EQ(lignes.size(), 4u);
    EXPECT_EQ(lignes[0], "ancienne trace");
    EXPECT_EQ(lignes[2], "       0 DAI->PC 00");
    EXPECT_EQ(lignes[3], "       0 DAI->PC 5A 'Z'");
}

// A block of 256 bytes or more: the high length byte counts, so the data end and the block
// checksum are named where they fall, and the block's line gives its time per byte.
TEST_F(Trace, UnBlocDePlusDe255OctetsCompteSonOctetFort) {
    Ouvrir();
    constexpr long kLongueur = 300;  // 0x012C
    std::vector<uint8_t> bloc = {0x01, 0x2C, 0x2D};
    bloc.insert(bloc.end(), kLongueur, 0x00);
    bloc.push_back(0x77);
    dai.Recevoir({5});
    ASSERT_EQ(Recevoir(), 5);
    Envoyer(6);
    dai.Recevoir({14, 2});
    ASSERT_EQ(Recevoir(), 14);
    ASSERT_EQ(Recevoir(), 2);
    Envoyer(6);
    for (uint8_t o : bloc) {
        dai.Recevoir({6});
        ASSERT_EQ(Recevoir(), 6);
        Envoyer(o);
    }
    plat::FermerTrace(trace);
    const std::vector<std::string> lignes = Lignes(Contenu(fichier));
    std::vector<std::string> envoyes;  // what the PC sent, by meaning
    for (const std::string& l : lignes) {
        if (l.find("PC->DAI") != std::string::npos) envoyes.push_back(l.substr(l.find("PC->DAI") + 8));
    }
    ASSERT_EQ(envoyes.size(), 2 + bloc.size());
    EXPECT_EQ(envoyes[2], "01 longueur (octet fort)");
    EXPECT_EQ(envoyes[3], "2C longueur (octet faible)");
    EXPECT_EQ(envoyes[4], "2D somme de la longueur");
    EXPECT_EQ(envoyes[5 + kLongueur - 1], "00 donnée");
    EXPECT_EQ(envoyes[5 + kLongueur], "77 somme du bloc");
    // From the PC's ACK to the checksum: 304 exchanges of 4 ms each.
    EXPECT_EQ(lignes.back(), "# bloc de 300 octets : 304 octets en 1216 ms, 4,00 ms par octet");
}

// A streamed block is timed from the PC's ACK to the DAI's result byte, not to its own checksum;
// one whose result never comes gets no timing line.
TEST_F(Trace, LeBlocEnFluxSeChronometreJusquAuResultat) {
    Ouvrir();
    const std::vector<uint8_t> bloc = {0x00, 0x01, 0x02, 0x0F, 0x44};
    for (const bool resultat : {true, false}) {
        SCOPED_TRACE(resultat ? "with its result byte" : "without");
        OuvrirBlocEnFlux();
        for (uint8_t o : bloc)
            Envoyer(o);
        dai.Recevoir({static_cast<uint8_t>(resultat ? '0' : 15)});
        Recevoir();
        if (resultat) {
            dai.Recevoir({15});
            ASSERT_EQ(Recevoir(), 15);
        }
        Envoyer(6);
    }
    plat::FermerTrace(trace);
    const std::vector<std::string> lignes = Lignes(Contenu(fichier));
    const auto n = std::count_if(lignes.begin(), lignes.end(), [](const std::string& l) { return l[0] == '#'; });
    // The header, and one line for the block that had its result.
    EXPECT_EQ(n, 2) << Contenu(fichier);
    const auto ligne = std::find_if(lignes.begin() + 1, lignes.end(), [](const std::string& l) { return l[0] == '#'; });
    ASSERT_NE(ligne, lignes.end());
    EXPECT_EQ(ligne->rfind("# bloc de 1 octets : 5 octets en ", 0), 0u) << *ligne;
    EXPECT_NE((ligne - 1)->find("résultat : bloc reçu"), std::string::npos) << *(ligne - 1);
}

// Between dialogue ends the buffer goes out from the servicing pass once its oldest line is
// kDelaiTrace old, so a trace followed with tail -f, or left by a killed program, is current.
TEST_F(Trace, LeServiceEcritLeTamponApresSonDelai) {
    Ouvrir();
    EXPECT_GT(trace.Entretenir(horloge.Monotone()), 0.0) << "the header waits for its turn";
    horloge.Avancer(plat::kDelaiTrace);
    EXPECT_LT(trace.Entretenir(horloge.Monotone()), 0.0) << "nothing left to wait for";
    EXPECT_EQ(Lignes(Contenu(fichier)).size(), 1u);
    Envoyer('P');
    const double dans = trace.Entretenir(horloge.Monotone());
    EXPECT_GT(dans, 0.0);
    EXPECT_LE(dans, plat::kDelaiTrace);
    EXPECT_EQ(Lignes(Contenu(fichier)).size(), 1u) << "not before its time";
    horloge.Avancer(dans);
    trace.Entretenir(horloge.Monotone());
    const std::vector<std::string> lignes = Lignes(Contenu(fichier));
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_EQ(lignes[1], "      52 PC->DAI 50 'P'") << "a typed character beside its hex";
}

TEST_F(Trace, FichierImpossibleAOuvrir) {
    const std::string message =
        plat::OuvrirTrace(trace, (fs::path(::testing::TempDir()) / "absent" / "t.txt").string(), dai, horloge);
    EXPECT_NE(message.find("trace"), std::string::npos) << message;
}

}  // namespace

namespace {

// A streamed block whose length checksum leaves the compressed block's sum: the trace's line for
// it counts the bytes on the line against the block's length, with the time to the result byte.
TEST_F(Trace, LeBlocCompresseDitSesOctetsSurLaLigneEtCharges) {
    Ouvrir();
    const uint8_t somme = fdai::AjouterChecksum(fdai::AjouterChecksum(fdai::kDepartChecksum, 0x01), 0x00);
    int checksum = 0;
    while (fdai::AjouterChecksum(somme, static_cast<uint8_t>(checksum)) != plat::kSommeBlocCompresse)
        ++checksum;
    // The length 256, its checksum, then a stream's header, 4 stream bytes and two checksums.
    const std::vector<uint8_t> trame = {
        0x01, 0x00, static_cast<uint8_t>(checksum), 0x00, 0x04, 0x11, 0x7F, 0x80, 0x81, 0x82, 0x33, 0x44};
    OuvrirBlocEnFlux();
    for (uint8_t o : trame)
        Envoyer(o);
    horloge.Avancer(1.0);
    dai.Recevoir({'0'});
    Recevoir();
    plat::FermerTrace(trace);
    const std::vector<std::string> lignes = Lignes(Contenu(fichier));
    ASSERT_FALSE(lignes.empty());
    // From the PC's ACK to the result: the bytes' 24 ms, the second waited, the result's 2 ms.
    EXPECT_EQ(lignes.back(), "# Bloc compressé : 12 octets sur la ligne pour 256 chargés en 1,0 s") << Contenu(fichier);
}

}  // namespace

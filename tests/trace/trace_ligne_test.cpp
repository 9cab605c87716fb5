#include "platform/trace_ligne.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
    for (std::string l; std::getline(s, l);) lignes.push_back(l);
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
};

TEST_F(Trace, ChaqueOctetDansLOrdreEtVideEnFinDeDialogue) {
    Ouvrir();
    // The DAI opens an RBLK dialogue; after each of the PC's bytes it sends the next ACK, and
    // after the block its SI; the modem register does not cross the line.
    const std::vector<uint8_t> bloc = {0x00, 0x01, 0x02, 0x0F, 0x44};
    size_t envoyes = 0;
    dai.surEnvoi = [&](plat::FakeUart& u, uint8_t) {
        if (++envoyes == 1) u.Recevoir({14, 2});
        else if (envoyes < 2 + bloc.size()) u.Recevoir({6});
        else if (envoyes == 2 + bloc.size()) u.Recevoir({15});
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
    EXPECT_EQ(lignes[3], "       0 DAI->PC 5A");
}

TEST_F(Trace, FichierImpossibleAOuvrir) {
    const std::string message =
        plat::OuvrirTrace(trace, (fs::path(::testing::TempDir()) / "absent" / "t.txt").string(), dai, horloge);
    EXPECT_NE(message.find("trace"), std::string::npos) << message;
}

}  // namespace

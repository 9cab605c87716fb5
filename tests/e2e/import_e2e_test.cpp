// A DAI file added to the store by tombril import, then loaded by the simulated DAI through
// kestran: what the DAI receives is the file's blocks, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "sim/hex.h"
#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

TEST(ImportE2e, UnFichierImporteParTombrilArriveTelQuelAuDai) {
    Systeme s;
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;

    // Two blocks, every byte value in the second.
    std::vector<uint8_t> tous;
    for (int i = 0; i < 256; ++i)
        tous.push_back(static_cast<uint8_t>(i));
    const daisim::FichierDai fichier{"IMPORTE", 1, 0, {daisim::Texte("10 PRINT \"IMPORTE\"\r"), tous}, false};
    const std::vector<uint8_t> contenu = daisim::ContenuDonnees(fichier);
    std::ofstream(s.dossier + "/importe.dai", std::ios::binary)
        .write(reinterpret_cast<const char*>(contenu.data()), static_cast<std::streamsize>(contenu.size()));
    const std::string commande = "cd '" + s.dossier + "' && '" + TOMBRIL_BIN + "' import importe.dai >import.txt 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0) << s.Lire("import.txt");
    ASSERT_EQ(s.Lire("00005"), std::string(contenu.begin(), contenu.end())) << s.Lire("import.txt");

    ASSERT_EQ(s.ServirApresBoot(), "");
    s.Commande("load 1 IMPORTE 2");
    const auto c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s << "\n" << Ecran(s.tmux);
    EXPECT_EQ(OctetsRecus(*c),
              (std::vector<std::string>{daisim::HexOctets(fichier.blocs[0]), daisim::HexOctets(fichier.blocs[1])}));
}

// The demo store with its TOC deleted: tombril rebuild gives back a catalogue from the data files
// alone, and the DAI loads every file through it.
TEST(ImportE2e, UnTOCPerduEstReconstruitEtSertChaqueFichier) {
    Systeme s;
    const std::vector<daisim::FichierDai> demo = daisim::MagasinDemo();
    if (!DemarrerOuPasser(s, demo)) return;
    std::remove((s.dossier + "/TOC").c_str());
    const std::string commande = "cd '" + s.dossier + "' && '" + TOMBRIL_BIN + "' rebuild >rebuild.txt 2>&1 && '" +
                                 TOMBRIL_BIN + "' verify >>rebuild.txt 2>&1";
    ASSERT_EQ(std::system(commande.c_str()), 0) << s.Lire("rebuild.txt");

    ASSERT_EQ(s.ServirApresBoot(), "");
    for (const daisim::FichierDai& f : demo) {
        s.Commande("load " + std::to_string(f.type) + " " + f.nom + " " + std::to_string(f.blocs.size()));
        const auto c = s.Attendre("chargement", 30);
        ASSERT_TRUE(c) << f.nom;
        EXPECT_TRUE((*c)["reussi"].b) << f.nom << " : " << (*c)["erreur"].s << "\n" << Ecran(s.tmux);
        std::vector<std::string> attendu;
        for (const auto& b : f.blocs)
            attendu.push_back(daisim::HexOctets(b));
        EXPECT_EQ(OctetsRecus(*c), attendu) << f.nom;
    }
}

}  // namespace
}  // namespace e2e

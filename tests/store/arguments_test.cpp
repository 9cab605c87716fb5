#include "store/arguments.h"

#include <gtest/gtest.h>

#include "store/depot.h"

namespace depot {
namespace {

TEST(Arguments, NomEtTypeNeValentQuePourLeFichierSuivant) {
    Commande cmd;
    std::string erreur;
    ASSERT_TRUE(
        AnalyserArguments({"import", "a.dai", "--name", "JEU", "--type=3", "b.dai", "c.dai", "--", "--x"}, cmd, erreur))
        << erreur;
    EXPECT_EQ(cmd.mode, Mode::Importer);
    ASSERT_EQ(cmd.fichiers.size(), 4u);
    EXPECT_FALSE(cmd.fichiers[0].nom || cmd.fichiers[0].type);
    EXPECT_EQ(cmd.fichiers[1].chemin, "b.dai");
    EXPECT_EQ(cmd.fichiers[1].nom, "JEU");
    EXPECT_EQ(cmd.fichiers[1].type, 3);
    EXPECT_FALSE(cmd.fichiers[2].nom || cmd.fichiers[2].type);
    EXPECT_EQ(cmd.fichiers[3].chemin, "--x");
}

TEST(Arguments, LignesRefusees) {
    const std::vector<std::vector<std::string>> cas = {
        {"import"},
        {"import", "a.dai", "--name", "X"},
        {"import", "--name"},
        {"import", "--type", "deux", "a.dai"},
        {"import", "--type", "40000", "a.dai"},
        {"import", "--type", "-2", "a.dai"},
        {"import", "--name", std::string(256, 'N'), "a.dai"},
        {"import", "--force", "a.dai"},
        {"verify", "x"},
        {"export", "3"},
        {"export", "3", "a", "b"},
    };
    for (const auto& args : cas) {
        Commande cmd;
        std::string erreur;
        EXPECT_FALSE(AnalyserArguments(args, cmd, erreur)) << args.size() << " " << args.back();
        EXPECT_FALSE(erreur.empty());
    }
}

TEST(Arguments, AideEtModes) {
    Commande cmd;
    std::string erreur;
    ASSERT_TRUE(AnalyserArguments({"export", "--help"}, cmd, erreur));
    EXPECT_EQ(cmd.mode, Mode::Aide);
    ASSERT_TRUE(AnalyserArguments({"export", "7", "sortie.dai"}, cmd, erreur));
    EXPECT_EQ(cmd.designation, "7");
    EXPECT_EQ(cmd.sortie, "sortie.dai");

    // Without a mode word tombril keeps its interactive program.
    char prog[] = "tombril", autre[] = "liste";
    char* sans[] = {prog};
    char* inconnu[] = {prog, autre};
    EXPECT_EQ(ExecuterSousCommande(1, sans), -1);
    EXPECT_EQ(ExecuterSousCommande(2, inconnu), -1);
}

}  // namespace
}  // namespace depot

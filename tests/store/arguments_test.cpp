/*
 * Checks how the store's command line is read. AnalyserArguments gets the words after the program
 * name and fills a Commande with a mode and that mode's operands, or returns false and leaves a
 * reason in the error string. The cases cover options that apply to one file, refused lines, exact
 * error texts, and the help and export forms. The last test calls ExecuterSousCommande with a raw
 * argc and argv instead, and expects -1 where no mode word is recognised.
 */
#include "store/arguments.h"

#include <gtest/gtest.h>

#include "store/depot.h"

namespace depot {
namespace {

TEST(Arguments, NomEtTypeNeValentQuePourLeFichierSuivant) {
    Commande cmd;
    std::string erreur;
    // JEU and 3 wait for the next file, b.dai, and are used up by it, so c.dai gets neither. After
    // "--" a word is a file even if it starts with dashes, hence "--x" as the fourth.
    ASSERT_TRUE(
        AnalyserArguments({"import", "a.dai", "--name", "JEU", "--type=3", "b.dai", "c.dai", "--", "--x"}, cmd, erreur))
        << erreur;
    EXPECT_EQ(cmd.mode, Mode::Importer);
    // Must stop the test on failure, since the lines below index up to fichiers[3].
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
        // Fresh for each case, so a text left by the previous refusal can't satisfy the check
        // below.
        std::string erreur;
        EXPECT_FALSE(AnalyserArguments(args, cmd, erreur)) << args.size() << " " << args.back();
        EXPECT_FALSE(erreur.empty());
    }
}

// The same rules as kestran's and daisim's command lines, and the same wording.
TEST(Arguments, ReglesEtTextesCommunsDesOptions) {
    // Repeats are judged by an option's reach: --name may return once a file has taken the first
    // one, while --essai is refused a second time even with a file between. The limits are tried
    // on both sides: types 0 and 9 pass, -1 and 10 fail; a name of 255 passes, 256 fails.
    struct Cas {
        std::vector<std::string> arguments;
        std::string erreur;  // empty: understood
    } cas[] = {
        {{"export", "--wav", "--frequence=22050", "3", "a.wav"}, ""},
        {{"import", "--name=A", "a.dai", "--name", "B", "b.dai"}, ""},
        {{"import", "--name", "A", "--name=B", "a.dai"}, "l'option --name est donnée deux fois"},
        {{"import", "--essai", "a.dai", "--essai", "b.dai"}, "l'option --essai est donnée deux fois"},
        {{"export", "--wav", "--wav", "3", "a.wav"}, "l'option --wav est donnée deux fois"},
        {{"import", "--name=", "a.dai"}, "l'option --name attend une valeur"},
        {{"import", "--canal"}, "l'option --canal attend une valeur"},
        {{"export", "--wav", "--frequence", "100", "3", "a.wav"},
         "valeur invalide pour --frequence : « 100 » (de 8000 à 192000 Hz)"},
        {{"import", "--type=deux", "a.dai"}, "valeur invalide pour --type : « deux » (un chiffre de 0 à 9)"},
        {{"import", "--type=-1", "a.dai"}, "valeur invalide pour --type : « -1 » (un chiffre de 0 à 9)"},
        {{"import", "--type=10", "a.dai"}, "valeur invalide pour --type : « 10 » (un chiffre de 0 à 9)"},
        {{"import", "--type=0", "a.dai"}, ""},
        {{"import", "--type=9", "a.dai"}, ""},
        {{"import", "--name", std::string(256, 'N'), "a.dai"},
         "valeur trop longue pour --name : 256 caractères (au plus 255)"},
        {{"import", "--name", std::string(255, 'N'), "a.dai"}, ""},
        {{"import", "--canal=haut", "a.wav"}, "valeur invalide pour --canal : « haut » (gauche, droit ou mix)"},
        {{"export", "--wav=1", "3", "a.wav"}, "option inconnue : --wav=1"},
    };
    for (const Cas& c : cas) {
        Commande cmd;
        std::string erreur;
        const std::string nom = ::testing::PrintToString(c.arguments);
        // The expected text also gives the expected return: empty means true.
        EXPECT_EQ(AnalyserArguments(c.arguments, cmd, erreur), c.erreur.empty()) << nom;
        EXPECT_EQ(erreur, c.erreur) << nom;
    }
}

TEST(Arguments, AideEtModes) {
    Commande cmd;
    std::string erreur;
    // Help is accepted although export's two operands are absent.
    ASSERT_TRUE(AnalyserArguments({"export", "--help"}, cmd, erreur));
    EXPECT_EQ(cmd.mode, Mode::Aide);
    ASSERT_TRUE(AnalyserArguments({"export", "7", "sortie.dai"}, cmd, erreur));
    EXPECT_EQ(cmd.designation, "7");
    EXPECT_EQ(cmd.sortie, "sortie.dai");

    // Without a mode word tombril keeps its interactive program.
    char prog[] = "tombril", autre[] = "liste";
    // Unlike main's argv, these arrays have no closing null pointer: only the count passed bounds
    // them.
    char* sans[] = {prog};
    char* inconnu[] = {prog, autre};
    EXPECT_EQ(ExecuterSousCommande(1, sans), -1);
    EXPECT_EQ(ExecuterSousCommande(2, inconnu), -1);
}

}  // namespace
}  // namespace depot

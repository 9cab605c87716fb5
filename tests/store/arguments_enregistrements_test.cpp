// The options of recordings: import --essai and --canal, export --wav, --frequence, --inverse.
#include <gtest/gtest.h>

#include "store/arguments.h"

namespace depot {
namespace {

// One Commande serves every parse in this test, so each call must also undo what the call before
// it set. The checks that an option is back to false or to its default matter as much as those on
// the options just given.
TEST(ArgumentsEnregistrements, OptionsLues) {
    Commande cmd;
    std::string erreur;
    ASSERT_TRUE(AnalyserArguments({"import", "a.wav", "--canal", "droit", "--essai", "b.flac"}, cmd, erreur)) << erreur;
    EXPECT_TRUE(cmd.import.essai);
    EXPECT_EQ(cmd.import.canal, cassette::Canal::Droit);
    ASSERT_EQ(cmd.fichiers.size(), 2u);
    // The value may follow an equals sign as well as stand in the next word, and options may come
    // before or after the file.
    ASSERT_TRUE(AnalyserArguments({"import", "--canal=mix", "a.wav"}, cmd, erreur)) << erreur;
    EXPECT_EQ(cmd.import.canal, cassette::Canal::Mix);
    // The first parse set essai; finding it false here shows that the command is reset between
    // calls.
    EXPECT_FALSE(cmd.import.essai);

    ASSERT_TRUE(
        AnalyserArguments({"export", "--wav", "JEU", "jeu.wav", "--inverse", "--frequence", "22050"}, cmd, erreur))
        << erreur;
    EXPECT_TRUE(cmd.exportation.wav);
    EXPECT_TRUE(cmd.exportation.inverse);
    EXPECT_EQ(cmd.exportation.frequence, 22050);
    EXPECT_EQ(cmd.designation, "JEU");
    EXPECT_EQ(cmd.sortie, "jeu.wav");
    // After a bare -- a word that starts with a dash is plain text, so -X- is taken as the
    // designation. No option is given, so wav and the frequency fall back to false and 44100.
    ASSERT_TRUE(AnalyserArguments({"export", "--", "-X-", "x.dai"}, cmd, erreur)) << erreur;
    EXPECT_EQ(cmd.designation, "-X-");
    EXPECT_FALSE(cmd.exportation.wav);
    EXPECT_EQ(cmd.exportation.frequence, 44100);

    ASSERT_TRUE(AnalyserArguments({"import", "--analyse", "--accepter-douteux", "a.wav"}, cmd, erreur)) << erreur;
    EXPECT_TRUE(cmd.import.analyse);
    EXPECT_TRUE(cmd.import.accepterDouteux);
    ASSERT_TRUE(
        AnalyserArguments({"listen", "--peripherique", "USB", "--frequence=48000", "--accepter-douteux"}, cmd, erreur))
        << erreur;
    EXPECT_EQ(cmd.mode, Mode::Ecouter);
    EXPECT_EQ(cmd.ecoute.peripherique, "USB");
    EXPECT_EQ(cmd.ecoute.frequence, 48000);
    EXPECT_TRUE(cmd.ecoute.accepterDouteux);
    // listen and ecouter are two words for one mode; without options the frequency returns from
    // 48000 to 44100.
    ASSERT_TRUE(AnalyserArguments({"ecouter"}, cmd, erreur)) << erreur;
    EXPECT_EQ(cmd.mode, Mode::Ecouter);
    EXPECT_EQ(cmd.ecoute.frequence, 44100);
    EXPECT_FALSE(cmd.ecoute.accepterDouteux);
}

TEST(ArgumentsEnregistrements, LignesRefusees) {
    // Each row needs at least two words, because the loop prints args[1]. 7999 and 192001 sit one
    // step outside the accepted range of 8000 to 192000, and --frequence or --inverse without
    // --wav is refused.
    const std::vector<std::vector<std::string>> cas = {
        {"import", "--canal", "centre", "a.wav"},
        {"import", "a.wav", "--canal"},
        {"export", "--wav", "3"},
        {"export", "--wav", "--frequence", "7999", "3", "a.wav"},
        {"export", "--wav", "--frequence", "192001", "3", "a.wav"},
        {"export", "--wav", "--frequence", "44,1", "3", "a.wav"},
        {"export", "--frequence", "22050", "3", "a.wav"},
        {"export", "--inverse", "3", "a.dai"},
        {"export", "--mp3", "3", "a.mp3"},
        {"export", "--wav", "3", "-"},      // a sound file is written by name, not to standard output
        {"export", "--wav", "3", "a.mp3"},  // a sound format that is not written
        {"ecouter", "a.wav"},
        {"ecouter", "--frequence", "7999"},
        {"listen", "--peripherique"},
    };
    // The command and the message are new for each row, so a text left by an earlier refusal
    // cannot satisfy the check that this one explains itself.
    for (const auto& args : cas) {
        Commande cmd;
        std::string erreur;
        EXPECT_FALSE(AnalyserArguments(args, cmd, erreur)) << args[1] << " " << args.back();
        EXPECT_FALSE(erreur.empty()) << args[1];
    }
}

}  // namespace
}  // namespace depot

#include "sim/options.h"

#include <gtest/gtest.h>

namespace daisim {
namespace {

// The same rules as kestran's and tombril's command lines, and the same wording.
TEST(Options, ValeursDrapeauxEtErreurs) {
    // The defaults let a row name only what it changes; an accepted row that leaves them out also
    // checks that the latency stays 0 and the link empty.
    struct Cas {
        std::vector<std::string> arguments;
        std::string erreur;  // empty: understood
        Ns latence = 0;
        std::string lien = "";
    } cas[] = {
        {{"--latence=5"}, "", Ms(5)},
        {{"--latence", "16", "--link", "dai"}, "", Ms(16), "dai"},
        {{"--link=/tmp/d"}, "", 0, "/tmp/d"},
        {{"-h", "--help"}, ""},
        {{"--latence"}, "l'option --latence attend une valeur"},
        {{"--link="}, "l'option --link attend une valeur"},
        {{"--latence=-1"}, "valeur invalide pour --latence : « -1 » (un nombre positif ou nul)"},
        {{"--delai", "2s"}, "valeur invalide pour --delai : « 2s » (un nombre positif ou nul)"},
        {{"--json", "--json"}, "l'option --json est donnée deux fois"},
        {{"--latence", "1", "--latence=2"}, "l'option --latence est donnée deux fois"},
        {{"--json=1"}, "option inconnue : --json=1"},
        {{"--vitesse"}, "option inconnue : --vitesse"},
        {{"dai"}, "argument inattendu : dai"},
    };
    for (const Cas& c : cas) {
        const LectureOptions lu = LireOptions(c.arguments);
        const std::string nom = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(lu.erreur, c.erreur) << nom;
        EXPECT_EQ(lu.ok, c.erreur.empty()) << nom;
        // After a refusal only the message and the flag are checked, not the option values.
        if (!lu.ok) continue;
        EXPECT_EQ(lu.options.latence, c.latence) << nom;
        EXPECT_EQ(lu.options.lien, c.lien) << nom;
    }
}

// Without --delai a load's limit grows with its bytes, by the dialogue's turn and the adapter's
// latency each way; with it, the limit given holds alone.
TEST(Options, LaLimiteDesChargementsSuitLesOctetsSansDelai) {
    struct Cas {
        std::vector<std::string> arguments;
        Ns parOctet;
    } cas[] = {
        {{}, 2 * kDureeCaractere + Ms(1)},
        {{"--latence", "16"}, 2 * kDureeCaractere + Ms(33)},
        {{"--delai", "60"}, 0},
        {{"--delai=5", "--latence=16"}, 0},
    };
    for (const Cas& c : cas) {
        const LectureOptions lu = LireOptions(c.arguments);
        ASSERT_TRUE(lu.ok) << lu.erreur;
        EXPECT_EQ(lu.options.parametres.parOctetCharge, c.parOctet) << ::testing::PrintToString(c.arguments);
    }
}

}  // namespace
}  // namespace daisim

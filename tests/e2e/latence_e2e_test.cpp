// An adapter's latency timer, as daisim --latence models it: at 16 ms a block of a few hundred
// bytes crawls and kestran says why; at 0 and 1 ms it does not.
#include <gtest/gtest.h>

#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

TEST(LatenceE2e, UnBlocLentADixSeptMillisecondesLeDitLesAutresNon) {
    for (const char* latence : {"16", "1", "0"}) {
        Systeme s;
        s.optionsDaisim = {"--latence", latence};
        if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
        ASSERT_EQ(s.ServirApresBoot(), "") << latence;
        s.Commande("load 0 DAMIER 2");  // its second block holds 300 bytes
        const auto c = s.Attendre("chargement", 60);
        ASSERT_TRUE(c) << latence << "\n" << Ecran(s.tmux);
        EXPECT_TRUE((*c)["reussi"].b) << latence << " " << (*c)["erreur"].s;
        const bool avis = Ecran(s.tmux).find("Bloc lent") != std::string::npos;
        EXPECT_EQ(avis, std::string(latence) == "16") << latence << "\n" << Ecran(s.tmux);
    }
}

}  // namespace
}  // namespace e2e

// Boots through the real kestran and daisim, at full speed: the DAI checks what the loader's
// installer left and how the host paced the line.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

struct CasBoot {
    const char* nom;
    std::vector<std::string> touches;
    const char* origine;
};

void PrintTo(const CasBoot& c, std::ostream* os) { *os << c.nom; }

class BootE2e : public ::testing::TestWithParam<CasBoot> {};

TEST_P(BootE2e, LeDaiRapporteUneInstallationConforme) {
    Systeme s;
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    // The keys wait in the terminal in order: the boot's key follows the reset's at once.
    for (const std::string& t : GetParam().touches)
        s.Touche(t);
    const auto boot = s.Attendre("boot", 40);
    ASSERT_TRUE(boot) << "pas de boot ; écran de kestran :\n" << Ecran(s.tmux);
    const Json& b = *boot;
    EXPECT_TRUE(b["verifie"].b) << b["raison"].s;
    EXPECT_EQ(b["origine"].s, GetParam().origine);
    ASSERT_EQ(b["controles"].size(), 13u);
    for (const Json& c : b["controles"].elements)
        EXPECT_TRUE(c["ok"].b) << c["nom"].s;
    EXPECT_EQ(b["debordements"].n, 0);
    EXPECT_EQ(b["octets_premier_etage"].n, 48);
    EXPECT_GE(b["ecart_min_frappe_ms"].n, 40);
    EXPECT_GE(b["ecart_min_premier_etage_ms"].n, 80);
    EXPECT_TRUE(b["controle_rendu"].b);
}

INSTANTIATE_TEST_SUITE_P(Builds, BootE2e,
                         ::testing::Values(CasBoot{"b", {"r", "b"}, "0x02EC"}, CasBoot{"B", {"r", "B"}, "0x2000"},
                                           CasBoot{"a", {"r", "a"}, "0xA000"},
                                           CasBoot{"F4_F5", {"F4", "F5"}, "0x02EC"}),
                         [](const ::testing::TestParamInfo<CasBoot>& i) { return std::string(i.param.nom); });

}  // namespace
}  // namespace e2e

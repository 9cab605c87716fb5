// kestran in a terminal whose locale is not UTF-8 (LANG=C): the screen is still whole, with the
// terminal's line drawing for boxes and plain letters for accented ones, and the work page says
// once why and how to get the full screen.
#include <gtest/gtest.h>

#include "tests/e2e/attente.h"
#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

TEST(LocaleE2e, SansUtf8LEcranResteCompletEtLeDitUneFois) {
    Systeme s;
    s.environnementKestran = "LANG=C LC_ALL=C";
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    const std::string menu = Ecran(s.tmux);
    EXPECT_NE(menu.find("o   ==> liberer le controle du DAI"), std::string::npos) << menu;
    EXPECT_NE(menu.find("g   ==> le gestionnaire de fichiers a l'ecoute du DAI"), std::string::npos) << menu;

    // The work page, twice: the notice the first time only.
    for (int fois = 1; fois <= 2; ++fois) {
        s.Touche("g");
        ASSERT_TRUE(AttendreQue([&] {
            return Occurrences(Ecran(s.tmux), "Debut GererFichiers") == static_cast<size_t>(fois);
        })) << Ecran(s.tmux);
        const std::string travail = Ecran(s.tmux);
        EXPECT_EQ(Occurrences(travail, "Terminal sans UTF-8 : cadres simplifies, accents omis (e pour e accent aigu)."),
                  1u)
            << travail;
        EXPECT_EQ(Occurrences(travail, "LANG=C.UTF-8 kestran"), 1u) << travail;
        s.Touche("Escape");
        ASSERT_TRUE(AttendreTexte(s.tmux, "Affectation des touches", 20)) << Ecran(s.tmux);
    }

    ASSERT_EQ(s.ServirApresBoot(), "");
    s.Commande("load 0 DAMIER");  // two blocks: the progress bar is drawn
    const auto c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    ASSERT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s;
    ASSERT_TRUE(AttendreTexte(s.tmux, "EOT", 20)) << Ecran(s.tmux);
    const std::string travail = Ecran(s.tmux);
    // The bar in the terminal's line drawing, whole (tmux keeps such cells as their VT100 letters
    // between SO and SI): its frame, 20 cells between the corners, filled with blocks.
    const std::string dessin = EcranAvecAttributs(s.tmux);
    for (const std::string& rangee :
         {"l" + std::string(20, 'q') + "k", "x" + std::string(20, '0') + "x", "m" + std::string(20, 'q') + "j"}) {
        EXPECT_NE(dessin.find("\016" + rangee + "\017"), std::string::npos) << rangee << "\n" << dessin;
    }
    EXPECT_EQ(travail.find("é"), std::string::npos) << "no glyph the locale cannot carry";
    EXPECT_EQ(travail.find("?"), std::string::npos) << travail;

    s.Touche("Escape");
    ASSERT_TRUE(AttendreTexte(s.tmux, "Affectation des touches", 20));
    s.Touche("Escape");
    EXPECT_EQ(s.FinKestran(20), 0);
}

}  // namespace
}  // namespace e2e

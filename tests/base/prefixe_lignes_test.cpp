#include "base/prefixe_lignes.h"

#include <gtest/gtest.h>

#include <sstream>

namespace plat {
namespace {

// What the terminal has received so far, read after each flush as a user would see it.
struct Flux {
    std::ostringstream sortie;
    std::ostream err{sortie.rdbuf()};
    Flux() { err.setf(std::ios::unitbuf); }
};

TEST(PrefixeLignes, LigneEntiereTenueJusquaSaFin) {
    Flux f;
    {
        const PrefixeLignes p(f.err, "tombril");
        f.err << "tombril import"
              << " : "
              << "x, voir tombril verify\n";
        f.err << "Attention"
              << " : y";
        EXPECT_EQ(f.sortie.str(), "tombril import : x, voir tombril verify\n");
        f.err << "\n\n";
    }
    EXPECT_EQ(f.sortie.str(), "tombril import : x, voir tombril verify\ntombril : Attention : y\ntombril : \n");
}

// A progress bar shows at each redrawing, each one under the prefix; once wiped, the next
// message is a line of its own again.
TEST(PrefixeLignes, BarreMontreeAuFurEtAMesure) {
    Flux f;
    const PrefixeLignes p(f.err, "tombril");
    f.err << "\r"
          << "a.wav ["
          << "#"
          << "] 5 %";
    EXPECT_EQ(f.sortie.str(), "\rtombril : a.wav [#] 5 %");
    f.err << "\r"
          << "a.wav [##] 10 %";
    EXPECT_EQ(f.sortie.str(), "\rtombril : a.wav [#] 5 %\rtombril : a.wav [##] 10 %");
    f.sortie.str("");
    f.err << "\r\033[K";
    EXPECT_EQ(f.sortie.str(), "\r\033[K");
    f.err << "tombril import"
          << " : fin";
    EXPECT_EQ(f.sortie.str(), "\r\033[K");
    f.err << "\n";
    EXPECT_EQ(f.sortie.str(), "\r\033[Ktombril import : fin\n");
    f.err << "\r"
          << "b [#]"
          << "\n"
          << "z"
          << "\n";
    EXPECT_EQ(f.sortie.str(), "\r\033[Ktombril import : fin\n\rtombril : b [#]\ntombril : z\n");
}

}  // namespace
}  // namespace plat

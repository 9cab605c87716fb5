// A short seeded run of loads with a line fault in every other one, on each loader: no load is
// left without an answer the DAI sees, kestran never ends, and the loads without a fault of their
// own (the first, and each one after a faulted load) are served. The long run is bench_fautes.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/soak/campagne_fautes.h"

namespace e2e {
namespace {

TEST(FautesEnSerie, ChaqueChargementApresUneFauteEstServiOuRefuse) {
    for (const bool rapide : {false, true}) {
        SCOPED_TRACE(rapide ? "chargeur rapide" : "chargeur lent");
        ParametresFautes p;
        p.rapide = rapide;
        p.chargements = 5;
        p.graine = rapide ? 7 : 3;
        const BilanFautes b = CampagneFautes(p);
        if (b.erreur == "tmux absent") GTEST_SKIP() << b.erreur;
        std::cout << (rapide ? "rapide : " : "lent : ") << TexteBilan(b) << "\n";
        ASSERT_EQ(b.erreur, "");
        EXPECT_EQ(b.chargements, p.chargements);
        EXPECT_EQ(b.sansRapport, 0);
        EXPECT_EQ(b.finsKestran, 0);
        EXPECT_EQ(b.propresEchoues, 0);
    }
}

}  // namespace
}  // namespace e2e

// A short seeded run of loads with a line fault in every other one, on each loader (the two at
// once, each with its own kestran and daisim): no load is left without an answer the DAI sees,
// kestran never ends, and the loads without a fault of their own are served. The long run is
// bench_fautes.
#include <gtest/gtest.h>

#include <future>
#include <iostream>

#include "tests/soak/campagne_fautes.h"

namespace e2e {
namespace {

TEST(FautesEnSerie, ChaqueChargementApresUneFauteEstServiOuRefuse) {
    auto lancer = [](bool rapide) {
        ParametresFautes p;
        p.rapide = rapide;
        p.chargements = 6;
        p.graine = rapide ? 7 : 3;
        return std::async(std::launch::async, CampagneFautes, p);
    };
    auto lent = lancer(false);
    auto rapide = lancer(true);
    const BilanFautes bilans[] = {lent.get(), rapide.get()};
    for (int i = 0; i < 2; ++i) {
        const BilanFautes& b = bilans[i];
        SCOPED_TRACE(i == 0 ? "chargeur lent" : "chargeur rapide");
        if (b.erreur == "tmux absent") GTEST_SKIP() << b.erreur;
        std::cout << (i == 0 ? "lent : " : "rapide : ") << TexteBilan(b) << "\n";
        ASSERT_EQ(b.erreur, "");
        EXPECT_EQ(b.chargements, 6);
        EXPECT_EQ(b.sansRapport, 0);
        EXPECT_EQ(b.finsKestran, 0);
        EXPECT_EQ(b.propresEchoues, 0);
    }
}

}  // namespace
}  // namespace e2e

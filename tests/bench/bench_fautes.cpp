// The long run of line faults: 500 loads on each loader against one run of kestran, a fault in
// every other one (a garbled byte of the DAI, a dropped or overrun byte of the PC, at a seeded
// place). Prints what the loads became; exits 1 when a load got no answer, when kestran ended, or
// when a load without a fault of its own failed. Arguments: [loads] [seed] [lent|rapide] (both
// loaders by default, one after the other).
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/soak/campagne_fautes.h"

int main(int argc, char** argv) {
    const int chargements = argc > 1 ? std::atoi(argv[1]) : 500;
    const uint32_t graine = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 1;
    const std::string seul = argc > 3 ? argv[3] : "";
    int code = 0;
    for (const bool rapide : {false, true}) {
        if (!seul.empty() && seul != (rapide ? "rapide" : "lent")) continue;
        e2e::ParametresFautes p;
        p.rapide = rapide;
        p.chargements = chargements;
        p.graine = graine;
        const e2e::BilanFautes b = e2e::CampagneFautes(p);
        std::cout << (rapide ? "chargeur rapide : " : "chargeur lent : ") << e2e::TexteBilan(b) << std::endl;
        if (!b.erreur.empty()) std::cout << b.erreur << std::endl;
        if (!b.erreur.empty() || b.sansRapport || b.finsKestran || b.propresEchoues) code = 1;
    }
    return code;
}

// The slow-block notice: once per run, only for blocks long enough to judge and slower than the
// line allows.
#include "host/fileservice/lenteur.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "platform/runtime.h"

namespace {

size_t Occurrences(const std::string& texte, const std::string& morceau) {
    size_t n = 0;
    for (size_t i = texte.find(morceau); i != std::string::npos; i = texte.find(morceau, i + 1))
        ++n;
    return n;
}

TEST(Lenteur, UnBlocLentLeDitUneSeuleFoisParExecution) {
    plat::ReinitialiserPlateforme();
    fic::OublierLenteur();
    fic::NoterDureeBloc(300, 304 * 0.002);  // a direct line
    fic::NoterDureeBloc(63, 67 * 0.017);    // too short to judge
    EXPECT_EQ(plat::VersTexte(plat::P().ecran, plat::P().ecran.page).find("Bloc lent"), std::string::npos);
    fic::NoterDureeBloc(300, 304 * 0.017);
    fic::NoterDureeBloc(300, 304 * 0.017);
    const std::string ecran = plat::VersTexte(plat::P().ecran, plat::P().ecran.page);
    EXPECT_EQ(Occurrences(ecran, "Bloc lent : 17,0 ms par octet"), 1u) << ecran;
    EXPECT_NE(ecran.find("kestran --diagnostic"), std::string::npos) << ecran;
    EXPECT_NE(ecran.find("--rapide"), std::string::npos) << "the way round the latency\n" << ecran;
    fic::OublierLenteur();
}

}  // namespace

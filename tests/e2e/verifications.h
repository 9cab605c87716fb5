// The steps the end-to-end tests share, with their checks: start or skip, load and hold the
// DAI's bytes against the data file, quit with status 0, wait for a line below another.
// GoogleTest's checks stay here, apart from systeme.h, which the benchmarks use without it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/systeme.h"

namespace e2e {

// Starts the system, sets `demarre`; skips the test without tmux, fails it on any other error.
inline void Demarrer(Systeme& s, const std::vector<daisim::FichierDai>& fichiers, double delaiSecondes, bool& demarre) {
    const std::string erreur = s.Demarrer(fichiers, delaiSecondes);
    if (erreur == "tmux absent") GTEST_SKIP() << erreur;
    ASSERT_EQ(erreur, "");
    demarre = true;
}

// The same, false when the test cannot go on: `if (!DemarrerOuPasser(s, fichiers)) return;`
[[nodiscard]] inline bool DemarrerOuPasser(Systeme& s, const std::vector<daisim::FichierDai>& fichiers,
                                           double delaiSecondes = 30) {
    bool demarre = false;
    Demarrer(s, fichiers, delaiSecondes, demarre);
    return demarre;
}

// Has daisim run the load `commande` and holds what the DAI stored against the data file `fichier`
// ("00001") of the store: the load's report, or nothing (a failure) when none came in `secondes`.
inline std::optional<Json> ChargerEtComparer(Systeme& s, const std::string& commande, const std::string& fichier,
                                             double secondes = 30, const std::string& quand = "") {
    s.Commande(commande);
    const std::optional<Json> c = s.Attendre("chargement", secondes);
    if (!c) {
        ADD_FAILURE() << commande << " : pas de rapport de chargement " << quand << "\n" << Ecran(s.tmux);
        return c;
    }
    EXPECT_TRUE((*c)["reussi"].b) << commande << " " << quand << " : " << (*c)["erreur"].s << "\n" << Ecran(s.tmux);
    EXPECT_EQ(OctetsRecus(*c), BlocsDuFichier(s.dossier + "/" + fichier)) << commande << " " << quand;
    return c;
}

// kestran, told to quit, ends with status 0 within `secondes`.
inline void QuitterAvecZero(Systeme& s, double secondes) {
    const std::optional<int> fin = s.FinKestran(secondes);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 0) << s.Lire("kestran.err");
}

// Until the screen shows `morceau` below the last `apres` ("" for anywhere).
inline bool AttendreApres(Tmux& t, const std::string& apres, const std::string& morceau, double secondes) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
    while (std::chrono::steady_clock::now() < fin) {
        const std::string ecran = Ecran(t);
        const size_t depuis = apres.empty() ? 0 : ecran.rfind(apres);
        if (depuis != std::string::npos && ecran.find(morceau, depuis) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace e2e

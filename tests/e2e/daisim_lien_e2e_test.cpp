// daisim's --link as a program uses it: a path it did not make is left alone, and its own link
// goes at every end of the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/commun/dossier_temporaire.h"
#include "tests/commun/fichiers.h"
#include "tests/e2e/processus.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Dossier {
    fs::path chemin;
    Dossier() { chemin = essai::CreerDossierTemporaire("daisim-lien"); }
    ~Dossier() { fs::remove_all(chemin); }
};

using essai::Contenu;

bool LienPresent(const fs::path& p) {
    struct stat s {};
    return ::lstat(p.c_str(), &s) == 0;
}

// Status of a daisim that should end on its own, or -1 if it had to be killed.
int Fin(Processus& p, double secondes) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
    int statut = 0;
    while (std::chrono::steady_clock::now() < limite) {
        if (::waitpid(p.pid, &statut, WNOHANG) == p.pid) {
            p.pid = -1;
            for (int* fd : {&p.entree, &p.sortie}) {
                if (*fd >= 0) ::close(*fd);
                *fd = -1;
            }
            return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Arreter(p, 1);
}

TEST(DaisimLien, UnFichierQuiNEstPasUnLienDeDaisimEstRefuseEtLaisseTelQuel) {
    Dossier d;
    const fs::path fichier = d.chemin / "dai";
    std::ofstream(fichier) << "à garder\n";
    Processus p;
    ASSERT_TRUE(Lancer(p, {DAISIM_BIN, "--link", fichier.string(), "--json"}, (d.chemin / "err").string()));
    EXPECT_EQ(Fin(p, 10), 2);
    EXPECT_EQ(Contenu(fichier), "à garder\n");
    EXPECT_NE(Contenu(d.chemin / "err").find("n'est pas un lien de daisim"), std::string::npos);
}

// quit, the end of the commands, a signal and a reader gone (SIGPIPE on the next report) all take
// the link away; a second daisim on the same
// path while the first runs is refused and leaves the first's link as it was.
TEST(DaisimLien, LeLienPartAChaqueFinEtUnDaisimVivantNEstPasRemplace) {
    Dossier d;
    const fs::path lien = d.chemin / "dai";
    for (const std::string fin : {"quit", "eof", "signal", "lecteur parti"}) {
        Processus p;
        ASSERT_TRUE(Lancer(p, {DAISIM_BIN, "--link", lien.string(), "--json"}, (d.chemin / "err").string()));
        std::string chemin;
        ASSERT_TRUE(LireLigne(p, chemin, 10)) << fin;
        ASSERT_TRUE(LienPresent(lien)) << fin;
        EXPECT_EQ(fs::read_symlink(lien).string(), chemin) << fin;
        if (fin == "quit") {
            Processus second;
            ASSERT_TRUE(Lancer(second, {DAISIM_BIN, "--link", lien.string(), "--json"}, (d.chemin / "err2").string()));
            EXPECT_EQ(Fin(second, 10), 2);
            EXPECT_NE(Contenu(d.chemin / "err2").find("en service"), std::string::npos) << Contenu(d.chemin / "err2");
            EXPECT_EQ(fs::read_symlink(lien).string(), chemin) << "the first daisim's link untouched";
            Ecrire(p, "quit\n");
            EXPECT_EQ(Fin(p, 10), 0);
        } else if (fin == "eof") {
            EXPECT_EQ(Arreter(p, 10), 0);
        } else if (fin == "signal") {
            ::kill(p.pid, SIGTERM);
            EXPECT_EQ(Fin(p, 10), 0);
        } else {
            ::close(p.sortie);
            p.sortie = -1;
            Ecrire(p, "reset\n");
            EXPECT_EQ(Fin(p, 10), 0);
        }
        EXPECT_FALSE(LienPresent(lien)) << "after " << fin;
    }
}

}  // namespace
}  // namespace e2e

// Pulling the cable: daisim closes its pty and, after the given time, opens a new one behind the
// same --link path, where a PC can connect again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "tests/commun/dossier_temporaire.h"
#include "tests/e2e/json_mini.h"
#include "tests/e2e/processus.h"

namespace e2e {
namespace {

std::optional<Json> Rapport(Processus& p, const std::string& evenement, double secondes) {
    std::string ligne;
    while (LireLigne(p, ligne, secondes)) {
        Json j;
        if (LireJson(ligne, j) && j["evenement"].s == evenement) return j;
        if (LireJson(ligne, j) && j["commande"].s == evenement) return j;
    }
    return std::nullopt;
}

int OuvrirPc(const std::string& chemin) {
    const int fd = open(chemin.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

TEST(DebranchementE2e, LeLienMeneAUnNouveauPtyApresLeDelai) {
    const std::string dossier = essai::CreerDossierTemporaire("daisim-debranche");
    const std::string lien = dossier + "/dai";
    Processus d;
    ASSERT_TRUE(Lancer(d, {DAISIM_BIN, "--link", lien, "--json"}, dossier + "/daisim.err"));
    std::string premier;
    ASSERT_TRUE(LireLigne(d, premier, 30));
    EXPECT_EQ(std::filesystem::read_symlink(lien).string(), premier);
    const int avant = OuvrirPc(lien);
    ASSERT_GE(avant, 0);

    Ecrire(d, "unplug 0.5\n");
    ASSERT_TRUE(Rapport(d, "unplug", 30));
    // The PC's end of the old cable hangs up.
    pollfd f{avant, POLLIN, 0};
    ASSERT_EQ(poll(&f, 1, 2000), 1);
    EXPECT_NE(f.revents & (POLLHUP | POLLERR), 0);
    close(avant);

    const auto rebranche = Rapport(d, "replug", 30);
    ASSERT_TRUE(rebranche);
    EXPECT_TRUE((*rebranche)["ok"].b);
    const std::string nouveau = (*rebranche)["message"].s;
    EXPECT_EQ(std::filesystem::read_symlink(lien).string(), nouveau);

    // The DAI behind the new cable takes typed input as before.
    const int apres = OuvrirPc(lien);
    ASSERT_GE(apres, 0);
    const std::string ligne = " POKE #FF06,65\r";
    for (char c : ligne) {
        ASSERT_EQ(write(apres, &c, 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    const auto execute = Rapport(d, "ligne", 30);
    ASSERT_TRUE(execute);
    EXPECT_EQ((*execute)["texte"].s, "POKE #FF06,65");
    char recu = 0;
    pollfd g{apres, POLLIN, 0};
    ASSERT_EQ(poll(&g, 1, 2000), 1);
    ASSERT_EQ(read(apres, &recu, 1), 1);
    EXPECT_EQ(recu, 'A');
    close(apres);
    Ecrire(d, "quit\n");
    EXPECT_EQ(Arreter(d, 3), 0);
    std::filesystem::remove_all(dossier);
}

}  // namespace
}  // namespace e2e

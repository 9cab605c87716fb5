// 500 LOAD/RBLK/EOT cycles from the simulated DAI against one run of kestran: every load
// succeeds, and kestran's open descriptors and resident memory after the first hundred cycles
// are what they are at the end.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

constexpr int kCycles = 500;
constexpr int kRepere = 100;

// kestran is started by the tmux pane: found by its program and its folder.
pid_t PidKestran(const std::string& dossier) {
    const std::filesystem::path programme = std::filesystem::canonical(KESTRAN_BIN);
    const std::filesystem::path ici = std::filesystem::canonical(dossier);
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string nom = e.path().filename();
        if (nom.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code err;
        if (std::filesystem::read_symlink(e.path() / "exe", err) == programme &&
            std::filesystem::read_symlink(e.path() / "cwd", err) == ici)
            return static_cast<pid_t>(std::stol(nom));
    }
    return -1;
}

struct Mesure {
    long descripteurs = 0;
    long residentKo = 0;
};

Mesure Mesurer(pid_t pid) {
    Mesure m;
    const std::string racine = "/proc/" + std::to_string(pid);
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(racine + "/fd"))
        ++m.descripteurs;
    std::ifstream statut(racine + "/status");
    for (std::string ligne; std::getline(statut, ligne);) {
        if (ligne.rfind("VmRSS:", 0) == 0) m.residentKo = std::stol(ligne.substr(6));
    }
    return m;
}

TEST(Endurance, CinqCentsChargementsSansFuiteNiRedemarrage) {
    Systeme s;
    // A one-byte block: the cycles cost their dialogues, not their data, and 500 fit in a minute.
    if (!DemarrerOuPasser(s, {{"UN", 1, 1, {daisim::Texte("A")}, false}}, 10)) return;
    const pid_t pid = PidKestran(s.dossier);
    ASSERT_GT(pid, 0);

    ASSERT_EQ(s.ServirApresBoot(), "");

    Mesure repere;
    for (int i = 1; i <= kCycles; ++i) {
        s.Commande("load 1 UN");
        const auto c = s.Attendre("chargement", 20);
        ASSERT_TRUE(c) << "cycle " << i;
        ASSERT_TRUE((*c)["reussi"].b) << "cycle " << i << " : " << (*c)["erreur"].s;
        if (i == kRepere) repere = Mesurer(pid);
        // Only the last report is needed: the list of them would grow with the run.
        s.rapports.clear();
    }
    const Mesure fin = Mesurer(pid);
    std::cout << "kestran : " << repere.descripteurs << " puis " << fin.descripteurs << " descripteurs, "
              << repere.residentKo << " puis " << fin.residentKo << " Ko résidents\n";
    EXPECT_EQ(fin.descripteurs, repere.descripteurs);
#if !defined(__SANITIZE_ADDRESS__)
    // A few pages of slack for the allocator; a leak of one data file's state per cycle would
    // be hundreds of pages. Under AddressSanitizer the resident size grows with its own
    // bookkeeping of freed blocks (780 KB over 400 cycles where the ordinary build stays flat):
    // the comparison is the ordinary build's.
    EXPECT_LE(fin.residentKo, repere.residentKo + 256)
        << "de " << repere.residentKo << " Ko à " << fin.residentKo << " Ko";
#endif
    s.Touche("Escape");
}

}  // namespace
}  // namespace e2e

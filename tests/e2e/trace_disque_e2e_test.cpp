// The trace file is on disk while it matters: a boot has no dialogue end to flush it, yet the
// file follows it, and a kestran killed with SIGKILL leaves every byte but the last instants.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/e2e/attente.h"
#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The characters the PC typed into the DAI, as the trace shows them ("50 'P'"), and its CRs.
std::string TexteTape(const std::string& trace) {
    std::string tape;
    std::istringstream lignes(trace);
    for (std::string l; std::getline(lignes, l);) {
        const size_t sens = l.find("PC->DAI ");
        if (sens == std::string::npos) continue;
        const std::string reste = l.substr(sens + 8);
        if (reste.size() == 6 && reste[3] == '\'') tape += reste[4];
        if (reste == "0D") tape += '\r';
    }
    return tape;
}

// The PC's bytes after the CR that ends the boot line: the loader's, as far as the file holds them.
long OctetsApresLigneBoot(const std::string& trace) {
    std::istringstream lignes(trace);
    long apres = -1;
    for (std::string l; std::getline(lignes, l);) {
        const size_t sens = l.find("PC->DAI ");
        if (sens == std::string::npos) continue;
        if (apres >= 0)
            ++apres;
        else if (l.substr(sens + 8) == "0D")
            apres = 0;
    }
    return apres;
}

// kestran's process: the one running in the test's folder.
pid_t PidKestran(const std::string& dossier) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
        std::ifstream comm(e.path() / "comm");
        std::string nom;
        std::getline(comm, nom);
        std::error_code ec2;
        if (nom == "kestran" && fs::read_symlink(e.path() / "cwd", ec2) == fs::path(dossier)) {
            return static_cast<pid_t>(std::stol(e.path().filename().string()));
        }
    }
    return -1;
}

TEST(TraceE2e, LaTraceSuitLeBootEtGardeSesOctetsApresUnKill9) {
    Systeme s;
    s.optionsKestran = {"--trace", "trace.txt"};
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    s.Touche("r");
    s.Touche("b");

    // The boot line appears in the file while it is being typed, long before the boot ends.
    bool suivi = false;
    for (int i = 0; i < 200 && !suivi; ++i) {
        suivi = TexteTape(s.Lire("trace.txt")).find("POKE #FF06") != std::string::npos;
        if (!suivi) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(suivi) << s.Lire("trace.txt");
    const auto boot = s.Attendre("boot", 60);
    ASSERT_TRUE(boot) << Ecran(s.tmux);
    ASSERT_TRUE((*boot)["verifie"].b);
    EXPECT_TRUE(suivi) << "the trace followed the boot before it ended";

    // The DAI has checked the installed loader, so every byte of it has crossed the line: the 48
    // bytes of the first stage, the length of the second (two bytes) and its 262 bytes. They reach
    // the file while kestran runs on (a trace held back to the end would never show them), and a
    // kill after that leaves them all there.
    constexpr long kChargeur = 48 + 2 + 262;
    EXPECT_TRUE(AttendreQue([&] { return OctetsApresLigneBoot(s.Lire("trace.txt")) >= kChargeur; }))
        << s.Lire("trace.txt");
    const pid_t kestran = PidKestran(s.dossier);
    ASSERT_GT(kestran, 0);
    ASSERT_EQ(::kill(kestran, SIGKILL), 0);
    const auto fin = s.FinKestran(10);
    ASSERT_TRUE(fin);
    EXPECT_EQ(OctetsApresLigneBoot(s.Lire("trace.txt")), kChargeur) << s.Lire("trace.txt");
}

}  // namespace
}  // namespace e2e

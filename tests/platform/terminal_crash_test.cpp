// A program that dies on a fault must not leave the user's terminal raw and silent.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif

#include <chrono>
#include <cstdlib>

#include "platform/terminal.h"

namespace {

TEST(TerminalAuCrash, UnArretSurFauteRendLesReglagesDuShell) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers keep their own fault handlers";
#endif
    int maitre = -1;
    const pid_t pid = ::forkpty(&maitre, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("TERM", "xterm", 1);
        plat::Terminal t;
        if (!plat::OuvrirTerminal(t).empty()) ::_exit(3);
        ::abort();
    }
    // Drain what the child draws so that it never blocks on a full pty. Once its side is closed
    // the pty reads as hung up at once, so from then on the loop only waits for the child. A
    // generous bound: dying with a core dump on a loaded machine can take seconds.
    int statut = 0;
    bool fini = false;
    bool ouvert = true;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fini && std::chrono::steady_clock::now() < limite) {
        pollfd p{maitre, POLLIN, 0};
        if (ouvert && ::poll(&p, 1, 20) > 0) {
            char tampon[512];
            ouvert = ::read(maitre, tampon, sizeof tampon) > 0;
        } else if (!ouvert) {
            ::usleep(20000);
        }
        fini = ::waitpid(pid, &statut, WNOHANG) == pid;
    }
    if (!fini) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &statut, 0);
        FAIL() << "the child did not die within 60 s";
    }
    ASSERT_TRUE(WIFSIGNALED(statut)) << "the fault still ends the program";
    EXPECT_EQ(WTERMSIG(statut), SIGABRT);
    termios apres{};
    ASSERT_EQ(::tcgetattr(maitre, &apres), 0);
    EXPECT_TRUE(apres.c_lflag & ICANON);
    EXPECT_TRUE(apres.c_lflag & ECHO);
    ::close(maitre);
}

}  // namespace

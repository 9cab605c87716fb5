// A real program (kestran, tombril) on a pseudo-terminal of the test's own: its screen is read
// back as it is drawn, keys are typed into it, and the terminal's settings can be compared
// before and after its run, which says whether it gave the terminal back.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace faute {

struct ProgrammePty {
    pid_t pid = -1;
    int maitre = -1;
    int esclave = -1;  // kept open by the test, so that its settings can be read after the run
    termios avant{};
    std::string sortie;  // everything it wrote to the terminal
    std::mutex verrou;
    std::thread lecteur;
    std::atomic<bool> fini{false};
    int statut = -1;  // as waitpid gives it

    ProgrammePty() = default;
    ProgrammePty(const ProgrammePty&) = delete;
    ~ProgrammePty();
};

// The bound of every wait for what a program shows or does: generous on a loaded machine (only a
// fault reaches it), short beside ctest's limit.
inline constexpr double kAttente = 30;

// Runs `argv` in `dossier` on a new terminal. `avantExec` runs in the child just before exec
// (limits, a change of user).
bool Lancer(ProgrammePty& p, const std::vector<std::string>& argv, const std::string& dossier,
            const std::function<void()>& avantExec = {});
void Taper(ProgrammePty& p, const std::string& octets);
// Waits until the output holds `texte` (after `depuis` bytes of it).
bool AttendreSortie(ProgrammePty& p, const std::string& texte, double secondes, size_t depuis = 0);
size_t TailleSortie(ProgrammePty& p);
// Waits for the end of the run, and for everything it wrote to reach `sortie`; false when it is
// still running after `secondes`.
bool AttendreFin(ProgrammePty& p, double secondes);
// The output settings that a full-screen program changes and must give back.
bool TerminalRendu(const ProgrammePty& p);

}  // namespace faute

/*
 * Runs a program on a pseudo-terminal and lets a test drive it from the master side. Lancer forks
 * the child, then starts a reader thread that gathers its output in `sortie` under `verrou`; the
 * waiting functions search that string under the same lock, while Taper sends keys the other way.
 * AttendreFin fills `statut`, from which the destructor tells whether the child must still be
 * killed and reaped.
 */
#include "tests/faults/programme_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace faute {

namespace {

using Horloge = std::chrono::steady_clock;

double Depuis(Horloge::time_point t0) { return std::chrono::duration<double>(Horloge::now() - t0).count(); }

// The 20 ms poll timeout lets the thread notice `fini` even when the program writes nothing; a
// blocking read could hold up the destructor's join for good.
void Lire(ProgrammePty& p) {
    while (!p.fini.load()) {
        pollfd f{p.maitre, POLLIN, 0};
        if (::poll(&f, 1, 20) <= 0) continue;
        char tampon[4096];
        const ssize_t n = ::read(p.maitre, tampon, sizeof tampon);
        if (n <= 0) continue;
        const std::lock_guard<std::mutex> g(p.verrou);
        p.sortie.append(tampon, static_cast<size_t>(n));
    }
}

}  // namespace

ProgrammePty::~ProgrammePty() {
    // A `statut` still at -1 means no wait has reaped the child. Once AttendreFin has, the pid may
    // belong to another process and must not be signalled.
    if (pid > 0 && statut == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &statut, 0);
    }
    fini = true;
    // The reader polls `maitre`, so it has to be gone before the descriptors are closed.
    if (lecteur.joinable()) lecteur.join();
    if (maitre >= 0) ::close(maitre);
    if (esclave >= 0) ::close(esclave);
}

bool Lancer(ProgrammePty& p, const std::vector<std::string>& argv, const std::string& dossier,
            const std::function<void()>& avantExec) {
    winsize taille{25, 80, 0, 0};
    if (::openpty(&p.maitre, &p.esclave, nullptr, nullptr, &taille) != 0) return false;
    ::fcntl(p.maitre, F_SETFD, FD_CLOEXEC);
    ::fcntl(p.esclave, F_SETFD, FD_CLOEXEC);
    // A kestran elsewhere that waits for a lost line by this terminal's name (its number freed
    // and given to us) must not take it for its line and make it raw: it wants the lock first.
    ::flock(p.esclave, LOCK_EX | LOCK_NB);
    ::tcgetattr(p.esclave, &p.avant);
    p.pid = ::fork();
    if (p.pid < 0) return false;
    if (p.pid == 0) {
        ::setsid();
        ::ioctl(p.esclave, TIOCSCTTY, 0);
        // dup2 leaves close-on-exec off the copies, so the program keeps its standard streams.
        for (int fd = 0; fd < 3; ++fd)
            ::dup2(p.esclave, fd);
        if (::chdir(dossier.c_str()) != 0) ::_exit(126);
        ::setenv("TERM", "xterm", 1);
        // Comes after chdir, so the folder is entered with the test's own rights even when the
        // callback changes user.
        if (avantExec) avantExec();
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // Started last: when openpty or fork fails, `lecteur` is not joinable and the destructor skips
    // it.
    p.lecteur = std::thread(Lire, std::ref(p));
    return true;
}

void Taper(ProgrammePty& p, const std::string& octets) {
    if (!octets.empty() && ::write(p.maitre, octets.data(), octets.size()) < 0) std::abort();
}

size_t TailleSortie(ProgrammePty& p) {
    const std::lock_guard<std::mutex> g(p.verrou);
    return p.sortie.size();
}

bool AttendreSortie(ProgrammePty& p, const std::string& texte, double secondes, size_t depuis) {
    const auto t0 = Horloge::now();
    while (Depuis(t0) < secondes) {
        {
            // Held for the search alone and released before the sleep, so that the reader can
            // append meanwhile.
            const std::lock_guard<std::mutex> g(p.verrou);
            if (p.sortie.find(texte, depuis) != std::string::npos) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool AttendreFin(ProgrammePty& p, double secondes) {
    const auto t0 = Horloge::now();
    while (::waitpid(p.pid, &p.statut, WNOHANG) != p.pid) {
        if (Depuis(t0) >= secondes) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Its last words may still be on their way through the terminal's buffers: a mark written
    // on the same terminal after its end comes out after them.
    static const std::string kMarque = "[fin du programme sous essai]";
    if (::write(p.esclave, kMarque.data(), kMarque.size()) != static_cast<ssize_t>(kMarque.size())) return true;
    const auto t1 = Horloge::now();
    // The program has already ended, so a mark that never shows still gives true; `secondes`
    // bounds only the wait above.
    while (Depuis(t1) < kAttente) {
        {
            const std::lock_guard<std::mutex> g(p.verrou);
            if (const size_t ou = p.sortie.rfind(kMarque); ou != std::string::npos) {
                p.sortie.erase(ou, kMarque.size());
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool TerminalRendu(const ProgrammePty& p) {
    termios apres{};
    if (::tcgetattr(p.esclave, &apres) != 0) return false;
    constexpr tcflag_t kLocaux = ICANON | ECHO | ISIG | IEXTEN;
    return (apres.c_lflag & kLocaux) == (p.avant.c_lflag & kLocaux) && apres.c_iflag == p.avant.c_iflag &&
           apres.c_oflag == p.avant.c_oflag;
}

}  // namespace faute

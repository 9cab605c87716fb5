/*
 * Starts a child on two pipes, exchanges text with it and collects its exit status. Lancer fills
 * the Processus that the other functions share, where -1 marks a closed descriptor or a child
 * already collected. Bytes read past a line end wait in tampon for the next LireLigne.
 */
#include "tests/e2e/processus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace e2e {

namespace {
double Secondes() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

// True means the fork worked, not the program: a failed execv shows up later as exit status 127.
bool Lancer(Processus& p, const std::vector<std::string>& argv, const std::string& fichierErreurs) {
    int versEnfant[2], versParent[2];
    if (pipe(versEnfant) != 0 || pipe(versParent) != 0) return false;
    p.pid = fork();
    if (p.pid < 0) return false;
    if (p.pid == 0) {
        dup2(versEnfant[0], 0);
        dup2(versParent[1], 1);
        const int err = open(fichierErreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        // If the child kept its copy of the input's write end, it would never see end of file
        // there.
        for (int fd : {versEnfant[0], versEnfant[1], versParent[0], versParent[1]})
            close(fd);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(versEnfant[0]);
    close(versParent[1]);
    p.entree = versEnfant[1];
    p.sortie = versParent[0];
    return true;
}

bool LireLigne(Processus& p, std::string& ligne, double secondes) {
    const double fin = Secondes() + secondes;
    for (;;) {
        // Looked at before the deadline, so a line already received is returned even when time is
        // up or the pipe is closed.
        const size_t nl = p.tampon.find('\n');
        if (nl != std::string::npos) {
            ligne = p.tampon.substr(0, nl);
            p.tampon.erase(0, nl + 1);
            return true;
        }
        const double reste = fin - Secondes();
        if (reste <= 0 || p.sortie < 0) return false;
        pollfd f{p.sortie, POLLIN, 0};
        // The added millisecond rounds up: 0.4 ms left gives 1, not a zero timeout that would
        // spin.
        if (poll(&f, 1, static_cast<int>(reste * 1000) + 1) <= 0) continue;
        char t[4096];
        const ssize_t n = read(p.sortie, t, sizeof t);
        if (n <= 0) {
            close(p.sortie);
            p.sortie = -1;
            continue;
        }
        p.tampon.append(t, static_cast<size_t>(n));
    }
}

void Ecrire(Processus& p, const std::string& texte) {
    if (p.entree >= 0 && write(p.entree, texte.data(), texte.size()) < 0) {
        close(p.entree);
        p.entree = -1;
    }
}

int Arreter(Processus& p, double secondes) {
    if (p.pid <= 0) return -1;
    if (p.entree >= 0) close(p.entree);
    p.entree = -1;
    int statut = 0;
    const double fin = Secondes() + secondes;
    while (waitpid(p.pid, &statut, WNOHANG) == 0) {
        if (Secondes() > fin) {
            kill(p.pid, SIGKILL);
            // Collects the killed child so that no zombie remains.
            waitpid(p.pid, &statut, 0);
            p.pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    p.pid = -1;
    if (p.sortie >= 0) close(p.sortie);
    p.sortie = -1;
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

}  // namespace e2e

#include "tests/e2e/tmux.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace e2e {

namespace {

std::string Guillemets(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') {
            r += "'\\''";
        } else {
            r.push_back(c);
        }
    }
    return r + "'";
}

std::string Base(const Tmux& t) { return std::string(TMUX_BIN) + " -L " + t.socket + " "; }

std::string Sortie(const std::string& commande) {
    std::string r;
    if (std::FILE* f = popen(commande.c_str(), "r")) {
        char tampon[4096];
        size_t n;
        while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0)
            r.append(tampon, n);
        pclose(f);
    }
    return r;
}

// The processes below `racine` (not `racine` itself), from the parent of each in /proc.
std::vector<pid_t> Descendants(pid_t racine) {
    std::vector<std::pair<pid_t, pid_t>> parents;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string nom = e.path().filename();
        if (nom.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream f(e.path() / "stat");
        std::string ligne;
        if (!std::getline(f, ligne)) continue;
        const size_t fin = ligne.rfind(')');  // the command's name may hold blanks
        if (fin == std::string::npos) continue;
        std::istringstream reste(ligne.substr(fin + 1));
        char etat;
        pid_t parent;
        if (reste >> etat >> parent) parents.push_back({static_cast<pid_t>(std::stoi(nom)), parent});
    }
    std::vector<pid_t> r;
    std::vector<pid_t> a_voir = {racine};
    while (!a_voir.empty()) {
        const pid_t p = a_voir.back();
        a_voir.pop_back();
        for (const auto& [enfant, parent] : parents) {
            if (parent != p) continue;
            r.push_back(enfant);
            a_voir.push_back(enfant);
        }
    }
    return r;
}

// Running, or stopped: neither gone nor a zombie that only waits for its parent.
bool Vivant(pid_t p) {
    if (::kill(p, 0) != 0) return false;
    std::ifstream f("/proc/" + std::to_string(p) + "/stat");
    std::string ligne;
    if (!std::getline(f, ligne)) return false;
    const size_t fin = ligne.rfind(')');
    return fin == std::string::npos || fin + 2 >= ligne.size() || ligne[fin + 2] != 'Z';
}

}  // namespace

bool TmuxDisponible() { return std::string(TMUX_BIN).find('/') != std::string::npos && access(TMUX_BIN, X_OK) == 0; }

bool Demarrer(Tmux& t, const std::string& commande, const std::string& conf) {
    static std::atomic<int> compteur{0};
    t.socket = "daisim-e2e-" + std::to_string(getpid()) + "-" + std::to_string(compteur++);
    const std::string c =
        Base(t) + "-f " + Guillemets(conf) + " new-session -d -x 80 -y 25 -s k " + Guillemets(commande);
    t.actif = std::system(c.c_str()) == 0;
    // A test killed before its end (ctest's limit) would leave the server, and a kestran in it
    // waiting for a device name that another terminal gets next: the server goes with the test.
    const std::string garde = "(while kill -0 " + std::to_string(getpid()) + " 2>/dev/null; do sleep 1; done; " +
                              Base(t) + "kill-server) >/dev/null 2>&1 &";
    if (t.actif) {
        [[maybe_unused]] const int etat = std::system(garde.c_str());
    }
    return t.actif;
}

// A key to a session that has ended, or a server already gone, is nothing to report.
void SansEtat(const std::string& commande) { [[maybe_unused]] const int etat = std::system(commande.c_str()); }

void Touche(Tmux& t, const std::string& touche) { SansEtat(Base(t) + "send-keys -t k " + touche); }

std::string Ecran(Tmux& t) { return Sortie(Base(t) + "capture-pane -p -t k 2>/dev/null"); }
std::string EcranAvecAttributs(Tmux& t) { return Sortie(Base(t) + "capture-pane -p -e -t k 2>/dev/null"); }

bool AttendreTexte(Tmux& t, const std::string& texte, double secondes) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
    while (std::chrono::steady_clock::now() < fin) {
        if (Ecran(t).find(texte) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The pane's programs get the hang-up of the closed terminal; one that has not ended after a
// generous delay is killed, so that no test leaves a process behind to load the machine (a
// sanitizer build's exit-time leak check has been seen to spin for ever after such a hang-up).
void Arreter(Tmux& t) {
    if (!t.actif) return;
    std::vector<pid_t> programmes;
    std::istringstream panneaux(Sortie(Base(t) + "list-panes -a -F '#{pane_pid}' 2>/dev/null"));
    for (pid_t p; panneaux >> p;) {
        programmes.push_back(p);
        for (pid_t d : Descendants(p))
            programmes.push_back(d);
    }
    SansEtat(Base(t) + "kill-server 2>/dev/null");
    t.actif = false;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (pid_t p : programmes) {
        while (Vivant(p) && std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (Vivant(p)) ::kill(p, SIGKILL);
    }
}

}  // namespace e2e

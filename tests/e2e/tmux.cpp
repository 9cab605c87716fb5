#include "tests/e2e/tmux.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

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
        while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0) r.append(tampon, n);
        pclose(f);
    }
    return r;
}

}  // namespace

bool TmuxDisponible() { return std::string(TMUX_BIN).find('/') != std::string::npos && access(TMUX_BIN, X_OK) == 0; }

bool Demarrer(Tmux& t, const std::string& commande, const std::string& conf) {
    static std::atomic<int> compteur{0};
    t.socket = "daisim-e2e-" + std::to_string(getpid()) + "-" + std::to_string(compteur++);
    const std::string c = Base(t) + "-f " + Guillemets(conf) + " new-session -d -x 80 -y 25 -s k " + Guillemets(commande);
    t.actif = std::system(c.c_str()) == 0;
    return t.actif;
}

void Touche(Tmux& t, const std::string& touche) {
    std::system((Base(t) + "send-keys -t k " + touche).c_str());
}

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

void Arreter(Tmux& t) {
    if (t.actif) std::system((Base(t) + "kill-server 2>/dev/null").c_str());
    t.actif = false;
}

}  // namespace e2e

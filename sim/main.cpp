// daisim: the simulated DAI at the end of a pseudo-terminal, driven by the real clock and by
// commands on standard input. The loop reads as an emulator's: wait for the cable, the commands
// or the clock; bring the machine up to now; give it what the PC wrote; carry out the commands;
// let the cable do its own work; hand the DAI's bytes to the PC; publish what happened.
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/cable.h"
#include "sim/commandes.h"
#include "sim/console.h"
#include "sim/machine.h"
#include "sim/options.h"
#include "sim/resume.h"
#include "sim/secondes.h"
#include "version_kestran.h"

namespace {

using namespace daisim;

volatile std::sig_atomic_t signalRecu = 0;

void NoterSignal(int signal) { signalRecu = signal; }

// SIGINT, SIGTERM, SIGHUP end the run on its own path, so the link goes with it; so does
// SIGPIPE, when whoever read the reports is gone.
void PrendreSignaux() {
    struct sigaction a {};
    a.sa_handler = NoterSignal;
    sigemptyset(&a.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaction(s, &a, nullptr);
}

struct Session {
    Session(Machine& m, Cable& c, Console& k) : machine(m), cable(c), console(k) {}
    Machine& machine;
    Cable& cable;
    Console& console;
    std::chrono::steady_clock::time_point debut = std::chrono::steady_clock::now();
    std::string entree;
    bool entreeOuverte = true;
    bool fin = false;
};

Ns Horloge(const Session& s) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - s.debut).count();
}

// What the PC wrote waits in the adapter until the wire is about to carry it: a PC that drops its
// queued output (tcflush) then takes it off the line. A DAI that takes bytes as fast as they come
// is given more at a time.
constexpr size_t kAvanceCadence = 8;
constexpr size_t kAvanceSansCadence = 64;

size_t Place(const Session& s) {
    const size_t avance = s.machine.ligne.sansCadence ? kAvanceSansCadence : kAvanceCadence;
    const size_t n = s.machine.ligne.cable.size();
    return n < avance ? avance - n : 0;
}

struct Reveil {
    bool entree = false;
};

// Sleeps until a command, a byte from the PC, the cable's next due time or the line's next event
// (a character of the PC's reaching the DAI's register, one of the DAI's leaving the wire); in
// short steps while the processor runs. The wait is in nanoseconds: a whole millisecond at each
// turn of a per-byte dialogue would add a third to its time on the line.
constexpr Ns kPasOccupe = 100'000;  // ns of real time between two looks at a busy processor
constexpr Ns kPasRepos = Ms(20);

Reveil Attendre(Session& s) {
    Cable& c = s.cable;
    const short pc = c.versDai.size() < kTamponVersDai ? POLLIN : 0;
    pollfd fds[2] = {{s.entreeOuverte ? STDIN_FILENO : -1, POLLIN, 0}, {c.branche ? c.pty.maitre : -1, pc, 0}};
    if (c.branche && !c.sortie.empty()) fds[1].events |= POLLOUT;
    const Ns maintenant = Horloge(s);
    Ns dans = Occupee(s.machine) || !c.sortie.empty() || !c.versDai.empty() ? kPasOccupe : kPasRepos;
    const Ns echeance = ProchaineEcheance(c, maintenant);
    if (echeance >= 0) dans = std::min(dans, echeance);
    if (const Ns t = ProchainEvenement(s.machine.ligne); t >= 0) dans = std::min(dans, t - maintenant);
    dans = std::max<Ns>(dans, 0);
    const timespec attente{static_cast<time_t>(dans / 1'000'000'000), static_cast<long>(dans % 1'000'000'000)};
    if (ppoll(fds, 2, &attente, nullptr) < 0 && errno == EINTR) return {};
    return {(fds[0].revents & (POLLIN | POLLHUP)) != 0};
}

// Brought up to now before it takes what arrived, so bytes carry their time.
void Avancer(Session& s) {
    const Ns maintenant = Horloge(s);
    if (maintenant > Maintenant(s.machine)) Executer(s.machine, (maintenant - Maintenant(s.machine)) / 1000);
}

void RecevoirDuPc(Session& s) {
    Recueillir(s.cable);
    auto& attente = s.cable.versDai;
    for (size_t n = std::min(Place(s), attente.size()); n > 0; --n) {
        DeposerOctet(s.machine, attente.front());
        attente.pop_front();
    }
}

void Debrancher(Session& s, double secondes) {
    Debrancher(s.cable);
    s.cable.rebrancherA = Horloge(s) + Ms(secondes * 1000);
    Signaler(s.machine, RapportCommande{"unplug", true, "câble débranché pour " + FormeSecondes(secondes)});
}

void LireCommandes(Session& s) {
    char tampon[1024];
    const ssize_t n = read(STDIN_FILENO, tampon, sizeof tampon);
    if (n <= 0) {
        s.entreeOuverte = false;
        s.fin = true;  // the end of the commands is the end of the session
        return;
    }
    s.entree.append(tampon, static_cast<size_t>(n));
    for (size_t nl; !s.fin && (nl = s.entree.find('\n')) != std::string::npos;) {
        const Commande c = LireCommande(s.entree.substr(0, nl));
        s.entree.erase(0, nl + 1);
        if (c.genre == Commande::Genre::Quit) {
            s.fin = true;
        } else if (c.genre == Commande::Genre::Unplug) {
            Debrancher(s, c.secondes);
        } else {
            Appliquer(s.machine, c);
        }
    }
}

void Rebrancher(Session& s) {
    Cable& c = s.cable;
    if (c.branche || c.rebrancherA == 0 || Horloge(s) < c.rebrancherA) return;
    c.rebrancherA = 0;
    const std::string e = Brancher(c);
    Signaler(s.machine, RapportCommande{"replug", e.empty(), e.empty() ? c.pty.chemin : e});
}

void EnvoyerAuPc(Session& s) {
    std::vector<uint8_t> octets;
    for (const OctetDate& o : PrendreEmis(s.machine))
        octets.push_back(o.octet);
    Transmettre(s.cable, octets, Horloge(s));
    Ecouler(s.cable, Horloge(s));
}

void Executer(Session& s) {
    while (!s.fin && !signalRecu) {
        const Reveil r = Attendre(s);
        Avancer(s);
        if (s.cable.branche) RecevoirDuPc(s);
        if (r.entree && s.entreeOuverte) LireCommandes(s);
        Rebrancher(s);
        EnvoyerAuPc(s);
        for (const Evenement& e : PrendreEvenements(s.machine))
            Publier(s.console, e);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // 1. The command line.
    if (version::AfficherSiDemandee(argc, argv, "daisim")) return 0;
    const LectureOptions lues = LireOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!lues.ok) {
        std::fprintf(stderr, "daisim : %s (daisim --help pour l'aide)\n", lues.erreur.c_str());
        return 2;
    }
    const Options& options = lues.options;
    if (options.aide) {
        std::printf("%s", TexteAide().c_str());
        return 0;
    }
    PrendreSignaux();
    // The kernel would otherwise let each timed wait run 50 µs late, twice a byte.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    // 2. The cable: a pseudo-terminal, and the link that the PC is told to open.
    Cable cable;
    cable.lien = options.lien;
    cable.latence = options.latence;
    if (!cable.lien.empty()) {
        if (const std::string e = VerifierLien(cable.lien); !e.empty()) {
            std::fprintf(stderr, "daisim : %s\n", e.c_str());
            return 2;
        }
    }
    if (const std::string e = Brancher(cable); !e.empty()) {
        std::fprintf(stderr, "daisim : %s\n", e.c_str());
        return 1;
    }
    std::printf("%s\n", cable.pty.chemin.c_str());
    std::fflush(stdout);

    // 3. Where the reports go.
    Console console;
    console.json = options.json || !isatty(STDOUT_FILENO);
    if (!options.journal.empty()) {
        console.journal = std::fopen(options.journal.c_str(), "a");
        if (!console.journal) {
            std::fprintf(stderr, "daisim : impossible d'ouvrir %s\n", options.journal.c_str());
            Retirer(cable);
            return 1;
        }
    }
    if (!console.json) {
        const std::string accueil = "DAI simulé prêt. Côté PC : kestran --port " +
                                    (options.lien.empty() ? cable.pty.chemin : options.lien) +
                                    "\nCommandes : " + kListeCommandes;
        std::printf("%s\n", Replier(accueil, LargeurSortie()).c_str());
        std::fflush(stdout);
    }

    // 4. The machine, run on the real clock until quit, the end of the commands or a signal.
    Machine machine(options.parametres);
    machine.ligne.sansCadence = options.sansCadence;
    Session session(machine, cable, console);
    Executer(session);

    // 5. Everything given back: the link goes with the cable.
    Publier(console, RapportCommande{"quit", true, signalRecu ? "fin de daisim (signal)" : "fin de daisim"});
    Retirer(cable);
    if (console.journal) std::fclose(console.journal);
    return 0;
}

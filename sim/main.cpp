// daisim: the simulated DAI at the end of a pseudo-terminal, driven by the real clock and by
// commands on standard input.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/commandes.h"
#include "sim/console.h"
#include "sim/machine.h"
#include "sim/options.h"
#include "sim/pty.h"
#include "version_kestran.h"

namespace {

using namespace daisim;

Ns Horloge(std::chrono::steady_clock::time_point debut) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - debut).count();
}

// The machine is doing something that the line or the clock will move on: poll often.
bool Occupee(const Machine& m) {
    return m.appel.actif || m.basic.etat == Basic::Etat::Execution || m.micro.enCours || !m.micro.file.empty() ||
           !m.ligne.cable.empty() || !m.ligne.emis.empty() || m.basic.occupeJusqua > m.maintenant;
}

struct Cable {
    Pty pty;
    std::string lien;
    bool branche = false;
    Ns rebrancherA = 0;
    std::vector<uint8_t> sortie;  // for the PC, not yet taken by the pty
};

std::string Brancher(Cable& c) {
    if (std::string e = OuvrirPty(c.pty); !e.empty()) return e;
    if (!c.lien.empty()) {
        if (std::string e = Lier(c.lien, c.pty.chemin); !e.empty()) {
            FermerPty(c.pty);
            return e;
        }
    }
    c.branche = true;
    return "";
}

}  // namespace

int main(int argc, char** argv) {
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

    // 1. The cable: a pseudo-terminal, and the link that the PC is told to open.
    Cable cable;
    cable.lien = options.lien;
    if (std::string e = Brancher(cable); !e.empty()) {
        std::fprintf(stderr, "daisim : %s\n", e.c_str());
        return 1;
    }
    std::printf("%s\n", cable.pty.chemin.c_str());
    std::fflush(stdout);

    // 2. Where the reports go.
    Console console;
    console.json = options.json || !isatty(STDOUT_FILENO);
    if (!options.journal.empty()) {
        console.journal = std::fopen(options.journal.c_str(), "a");
        if (!console.journal) {
            std::fprintf(stderr, "daisim : impossible d'ouvrir %s\n", options.journal.c_str());
            return 1;
        }
    }
    if (!console.json) {
        std::printf("DAI simulé prêt. Côté PC : kestran --port %s\n",
                    (options.lien.empty() ? cable.pty.chemin : options.lien).c_str());
        std::printf("Commandes : reset | load TYPE NOM [BLOCS] | send HEX... | unplug SECONDES | quit\n");
        std::fflush(stdout);
    }

    // 3. The machine, run on the real clock.
    Machine machine(options.parametres);
    const auto debut = std::chrono::steady_clock::now();
    std::string entree;
    bool fin = false;
    bool entreeOuverte = true;
    while (!fin) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {cable.branche ? cable.pty.maitre : -1, POLLIN, 0}};
        if (!entreeOuverte) fds[0].fd = -1;
        if (cable.branche && !cable.sortie.empty()) fds[1].events |= POLLOUT;
        poll(fds, 2, Occupee(machine) || !cable.sortie.empty() ? 1 : 20);

        // Bring the machine up to now before it takes what arrived, so bytes carry their time.
        const Ns maintenant = Horloge(debut);
        if (maintenant > machine.maintenant) Executer(machine, (maintenant - machine.maintenant) / 1000);

        if (cable.branche && (fds[1].revents & POLLIN)) {
            uint8_t tampon[4096];
            const long n = LirePty(cable.pty, tampon, sizeof tampon);
            for (long i = 0; i < n; ++i) DeposerOctet(machine, tampon[i]);
        }

        if (entreeOuverte && (fds[0].revents & (POLLIN | POLLHUP))) {
            char tampon[1024];
            const ssize_t n = read(STDIN_FILENO, tampon, sizeof tampon);
            if (n <= 0) {
                entreeOuverte = false;
                fin = true;  // the end of the commands is the end of the session
            } else {
                entree.append(tampon, static_cast<size_t>(n));
            }
            for (size_t nl; !fin && (nl = entree.find('\n')) != std::string::npos;) {
                const Commande c = LireCommande(entree.substr(0, nl));
                entree.erase(0, nl + 1);
                if (c.genre == Commande::Genre::Quit) {
                    fin = true;
                } else if (c.genre == Commande::Genre::Unplug) {
                    if (cable.branche) {
                        FermerPty(cable.pty);
                        cable.branche = false;
                        cable.sortie.clear();
                    }
                    cable.rebrancherA = Horloge(debut) + Ms(c.secondes * 1000);
                    machine.evenements.push_back(RapportCommande{
                        "unplug", true, "câble débranché pour " + std::to_string(c.secondes) + " s"});
                } else {
                    Appliquer(machine, c);
                }
            }
        }

        if (!cable.branche && cable.rebrancherA > 0 && Horloge(debut) >= cable.rebrancherA) {
            cable.rebrancherA = 0;
            const std::string e = Brancher(cable);
            machine.evenements.push_back(RapportCommande{"replug", e.empty(), e.empty() ? cable.pty.chemin : e});
        }

        for (const OctetDate& o : PrendreEmis(machine)) {
            if (cable.branche) cable.sortie.push_back(o.octet);  // unplugged: the bytes are lost
        }
        if (cable.branche && !cable.sortie.empty()) {
            const long k = EcrirePty(cable.pty, cable.sortie.data(), cable.sortie.size());
            if (k > 0) cable.sortie.erase(cable.sortie.begin(), cable.sortie.begin() + k);
        }

        for (const Evenement& e : PrendreEvenements(machine)) Publier(console, e);
    }

    Publier(console, RapportCommande{"quit", true, "fin de daisim"});
    FermerPty(cable.pty);
    if (console.journal) std::fclose(console.journal);
    return 0;
}

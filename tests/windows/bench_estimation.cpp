// The estimate of kestran --diagnostic --boucle against the load it foretells, on Linux and under
// Wine: a 10 KB block through the normal loader to daisim (the DAI's real code), and the loop
// measured on a pty whose other end sends each byte back once a wire at 9600 baud would have
// carried it. Prints the load per byte, the estimate and its error, and the DAI's own share per
// byte (the load less the loop's round trip and the ACK's character). Run by hand, with
// KESTRAN_WINDOWS set at build time; about two minutes.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "sim/magasin.h"
#include "tests/e2e/systeme.h"
#include "tests/windows/wine.h"

namespace {

constexpr size_t kTaille = 10240;
constexpr double kCaractere = 10.0 / 9600.0;

std::vector<daisim::FichierDai> Magasin() {
    std::vector<uint8_t> donnees(kTaille);
    for (size_t i = 0; i < kTaille; ++i)
        donnees[i] = static_cast<uint8_t>(i * 13 + 7);
    return {{"GROS", 1, 1, {donnees}, false}};
}

// The load's time in seconds, under Wine or not.
std::optional<double> Charger(bool wine, std::string& erreur) {
    e2e::Systeme s;
    if (wine) {
        s.programmeKestran = e2e::SousWine("kestran.exe");
        s.portKestran = [&erreur](const std::string& lien) {
            erreur = e2e::RelierCom(5, lien);
            return std::string("COM5");
        };
    }
    const std::string e = s.Demarrer(Magasin(), 600);
    if (!e.empty() || !erreur.empty()) {
        erreur += e;
        return std::nullopt;
    }
    const std::optional<double> ms = e2e::DureeDuChargement(s, "load 1 GROS", erreur);
    if (!ms) return std::nullopt;
    return *ms / 1000.0;
}

// A TX-RX wire on a pty: each byte comes back one character time after it was read.
struct Fil {
    int maitre = -1, esclave = -1;
    std::string nom;
    std::atomic<bool> fin{false};
    std::thread echo;
    Fil() {
        char n[256];
        if (::openpty(&maitre, &esclave, n, nullptr, nullptr) != 0) return;
        nom = n;
        termios t{};
        ::tcgetattr(esclave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(esclave, TCSANOW, &t);
        echo = std::thread([this] {
            while (!fin) {
                pollfd p{maitre, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                uint8_t o[64];
                const ssize_t n = ::read(maitre, o, sizeof o);
                for (ssize_t i = 0; i < n; ++i) {
                    std::this_thread::sleep_for(std::chrono::duration<double>(kCaractere));
                    if (::write(maitre, &o[i], 1) != 1) return;
                }
            }
        });
    }
    ~Fil() {
        fin = true;
        if (echo.joinable()) echo.join();
        ::close(maitre);
        ::close(esclave);
    }
};

struct Boucle {
    double medianeMs = -1, estimation = -1;
};

// kestran --diagnostic --boucle on the wire; its median and its estimate for 10 KB.
Boucle Estimer(bool wine) {
    Fil fil;
    std::string port = fil.nom;
    if (wine) {
        if (!e2e::RelierCom(7, fil.nom).empty()) return {};
        port = "COM7";
    }
    const std::string programme = wine ? e2e::SousWine("kestran.exe") : std::string(KESTRAN_BIN);
    const e2e::Sortie s = e2e::Executer(programme + " --diagnostic --boucle --port " + port);
    Boucle b;
    std::smatch m;
    if (std::regex_search(s.texte, m, std::regex("diane ([0-9]+),([0-9]+) ms")))
        b.medianeMs = std::atof((m[1].str() + "." + m[2].str()).c_str());
    if (std::regex_search(s.texte, m, std::regex("environ ([0-9]+) s"))) b.estimation = std::atof(m[1].str().c_str());
    if (b.estimation < 0) std::printf("%s\n", s.texte.c_str());
    return b;
}

}  // namespace

int main() {
    std::printf("%-8s %10s %12s %14s %10s %14s\n", "système", "charge (s)", "ms / octet", "estimation (s)", "écart",
                "DAI ms/octet");
    for (bool wine : {false, true}) {
        if (wine && !e2e::WineIndisponible().empty()) {
            std::printf("wine     (%s)\n", e2e::WineIndisponible().c_str());
            continue;
        }
        std::string erreur;
        const std::optional<double> charge = Charger(wine, erreur);
        const Boucle b = Estimer(wine);
        if (!charge) {
            std::printf("%-8s (%s)\n", wine ? "wine" : "linux", erreur.c_str());
            continue;
        }
        const double parOctet = *charge / kTaille * 1000.0;
        std::printf("%-8s %10.1f %12.3f %14.0f %9.1f%% %14.3f\n", wine ? "wine" : "linux", *charge, parOctet,
                    b.estimation, (b.estimation / *charge - 1.0) * 100.0, parOctet - b.medianeMs - kCaractere * 1000);
        std::fflush(stdout);
    }
    return 0;
}

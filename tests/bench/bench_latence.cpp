// What an adapter's latency timer costs a load: one 10 KB block served by kestran's own code over
// the real serial line to daisim, whose cable holds the DAI's bytes as an adapter with a latency
// timer of 0, 1 and 16 ms would. Prints the time per byte of each, and kestran's own share: the
// time from the DAI's ACK being read to kestran's byte being written, which must stay under 5 %
// of the time per byte at 1 ms. Run it by hand: bench_latence [LATENCES_MS...] (several minutes
// at 16 ms).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/console/session.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"
#include "platform/runtime.h"
#include "sim/magasin.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/e2e/json_mini.h"
#include "tests/e2e/processus.h"

namespace {

constexpr size_t kTailleBloc = 10 * 1024;

// Keys handed to kestran from the bench's thread.
struct ClavierScripte : plat::SourceClavier {
    std::mutex verrou;
    std::deque<std::string> touches;
    std::optional<std::string> Lire() override {
        const std::lock_guard<std::mutex> g(verrou);
        if (touches.empty()) return std::nullopt;
        std::string t = touches.front();
        touches.pop_front();
        return t;
    }
    void Taper(const std::string& t) {
        const std::lock_guard<std::mutex> g(verrou);
        touches.push_back(t);
    }
};

// The line as kestran uses it, with the time of every DAI ACK read and of the byte that answers.
struct LigneMesuree : plat::Uart {
    plat::Uart& ligne;
    explicit LigneMesuree(plat::Uart& l) : ligne(l) {}
    bool octetSignale = false;
    double ackLu = -1;
    double premier = -1, dernier = -1;
    double part = 0;
    long paires = 0;

    uint8_t Lire(int registre) override {
        const uint8_t v = ligne.Lire(registre);
        if (registre == plat::kRegEtatLigne) octetSignale = (v & plat::kLsrOctetRecu) != 0;
        if (registre == plat::kRegDonnees && octetSignale) {
            octetSignale = false;
            ackLu = v == 6 ? plat::SecondesMonotones() : -1;
        }
        return v;
    }
    void Ecrire(int registre, uint8_t valeur) override {
        ligne.Ecrire(registre, valeur);
        if (registre != plat::kRegDonnees || ackLu < 0) return;
        const double t = plat::SecondesMonotones();
        if (premier < 0) premier = ackLu;
        dernier = t;
        part += t - ackLu;
        ++paires;
        ackLu = -1;
    }
    int Descripteur() const override { return ligne.Descripteur(); }
    unsigned Reprises() const override { return ligne.Reprises(); }
    void Vider() override { ligne.Vider(); }
    double Entretenir(double maintenant) override { return ligne.Entretenir(maintenant); }
};

std::optional<e2e::Json> Rapport(e2e::Processus& daisim, const std::string& evenement, double secondes) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
    for (;;) {
        const double reste = std::chrono::duration<double>(fin - std::chrono::steady_clock::now()).count();
        std::string ligne;
        if (reste <= 0 || !e2e::LireLigne(daisim, ligne, reste)) return std::nullopt;
        e2e::Json j;
        if (e2e::LireJson(ligne, j) && j["evenement"].s == evenement) return j;
    }
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One load at `latence` ms; false when something failed (said on stderr).
bool Mesurer(int latence) {
    namespace fs = std::filesystem;
    const std::string dossier = essai::CreerDossierTemporaire("bench-latence");
    std::vector<uint8_t> donnees(kTailleBloc);
    for (size_t i = 0; i < donnees.size(); ++i)
        donnees[i] = static_cast<uint8_t>(i * 13 + 7);
    if (!daisim::EcrireMagasin(dossier, {{"GRAND", 1, 1, {donnees}, false}}).empty()) return false;
    const fs::path avant = fs::current_path();
    fs::current_path(dossier);

    e2e::Processus sim;
    const std::string lien = dossier + "/dai";
    bool ok =
        e2e::Lancer(sim, {DAISIM_BIN, "--link", lien, "--json", "--delai", "900", "--latence", std::to_string(latence)},
                    dossier + "/daisim.err");
    std::string chemin;
    ok = ok && e2e::LireLigne(sim, chemin, 5);
    plat::LigneSerie ligne;
    ok = ok && plat::OuvrirLigneSerie(ligne, lien).empty();
    if (!ok) {
        std::fprintf(stderr, "latence %d : daisim ou la ligne ne démarre pas\n", latence);
        return false;
    }
    plat::HorlogeReelle horloge;
    horloge.ligne = &ligne;
    ClavierScripte clavier;
    LigneMesuree mesure(ligne);
    auto kestran = std::async(std::launch::async, [&] {
        return con::ExecuterKestran(plat::Pieces{&mesure, &horloge, &clavier, {}});
    });

    clavier.Taper("r");
    Pause(300);
    clavier.Taper("b");
    const auto boot = Rapport(sim, "boot", 60);
    Pause(300);
    clavier.Taper("g");
    Pause(500);
    e2e::Ecrire(sim, "load 1 GRAND\n");
    const auto charge = Rapport(sim, "chargement", 900);
    clavier.Taper(plat::kToucheEchap);
    Pause(300);
    clavier.Taper(plat::kToucheEchap);
    kestran.wait();
    e2e::Ecrire(sim, "quit\n");
    e2e::Arreter(sim, 3);
    plat::FermerLigneSerie(ligne);
    fs::current_path(avant);
    fs::remove_all(dossier);

    if (!boot || !charge || !(*charge)["reussi"].b) {
        std::fprintf(stderr, "latence %d : %s\n", latence, !boot ? "pas de boot" : "chargement raté");
        return false;
    }
    const double parOctet = (mesure.dernier - mesure.premier) / static_cast<double>(mesure.paires);
    const double partKestran = mesure.part / static_cast<double>(mesure.paires);
    std::printf("--latence %2d : %ld octets, %.3f ms par octet, dont kestran %.4f ms (%.2f %%)\n", latence,
                mesure.paires, parOctet * 1000.0, partKestran * 1000.0, 100.0 * partKestran / parOctet);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> latences = {0, 1, 16};
    if (argc > 1) latences.clear();
    for (int i = 1; i < argc; ++i)
        latences.push_back(std::atoi(argv[i]));
    bool ok = true;
    for (int l : latences)
        ok = Mesurer(l) && ok;
    return ok ? 0 : 1;
}

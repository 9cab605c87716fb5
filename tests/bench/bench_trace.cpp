// The file service with the byte trace off and on, in the same run: over a pty as in the service
// benchmark (the line as the kernel gives it), and over the in-memory line, where nothing else
// costs anything and the trace's own share shows most. Goal: with the trace, within 10 % of the
// rate without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "host/console/ecrans.h"
#include "host/fileservice/gerer_fichiers.h"
#include "host/link/primitives.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "platform/trace_ligne.h"
#include "tests/fileservice/donnees.h"
#include "tests/fileservice/pair_dai.h"
#include "tests/fileservice/pty.h"

namespace {

constexpr size_t kTailleBloc = 60000;
constexpr const char* kFichierTrace = "trace.txt";

void Magasin() {
    essai::Octets donnees(kTailleBloc);
    for (size_t i = 0; i < donnees.size(); ++i)
        donnees[i] = static_cast<uint8_t>(i * 13 + 7);
    essai::EcrireTOC({{42, 1, "JEU"}});
    essai::Ecrire("00042", essai::Fichier({essai::Bloc(essai::Texte("TETE")), essai::Bloc(donnees)}));
}

void PageDeTravail() {
    dai::InitialiserPorts();
    con::PageTravail();
    plat::Couleurs(con::kJaune, con::kNoir);
    fic::AccesFic(fic::ModeAcces::Remise);
}

// Puts the trace between the service and the line already installed, for one load.
struct TraceActive {
    plat::TraceLigne trace;
    plat::Uart* ligne = plat::P().uart;
    TraceActive(const std::string& fichier, bool active) {
        if (!active) return;
        if (!plat::OuvrirTrace(trace, fichier, *ligne, *plat::P().horloge).empty()) return;
        plat::P().uart = &trace;
    }
    ~TraceActive() { plat::P().uart = ligne; }
};

int64_t Paires(const essai::PairDAI& pair, benchmark::State& state) {
    if (pair.blocs.size() != 1 || !pair.blocs[0].reussi) {
        state.SkipWithError("block not received whole");
        return 0;
    }
    return pair.blocs[0].paires;
}

// One load over a pty set up once, as in the service benchmark; the pairs served.
struct ChargementPty {
    essai::BancPty banc;
    ChargementPty() {
        banc.Installer();
        PageDeTravail();
    }
    int64_t operator()(benchmark::State& state, bool avecTrace) {
        TraceActive trace(kFichierTrace, avecTrace);
        essai::PairDAI pair({essai::Load(1, "JEU"), essai::Rblk(), essai::Eot()});
        banc.Lancer(pair, 120.0);
        fic::GererFichiers();
        banc.Arreter();
        return Paires(pair, state);
    }
};

// One load over the in-memory line, on a fresh platform.
int64_t ChargementMemoire(benchmark::State& state, bool avecTrace) {
    plat::Doubles& d = plat::InstallerDoubles();
    plat::HorlogeReelle horloge;  // the trace stamps bytes with the real steady clock
    plat::P().horloge = &horloge;
    PageDeTravail();
    TraceActive trace(kFichierTrace, avecTrace);
    essai::PairDAI pair({essai::Load(1, "JEU"), essai::Rblk(), essai::Eot()});
    pair.appuyerEchap = [&d] { d.clavier.touches.push_back(plat::kToucheEchap); };
    d.uart.surEnvoi = [&pair](plat::FakeUart& u, uint8_t octet) {
        for (uint8_t r : pair.Recevoir(octet))
            u.arrivee.push_back(r);
    };
    for (uint8_t r : pair.Demarrer())
        d.uart.arrivee.push_back(r);
    fic::GererFichiers();
    d.uart.surEnvoi = nullptr;
    return Paires(pair, state);
}

// Each iteration serves one load without the trace and one with it, so that both see the same
// machine; the counters give both rates and the second as a share of the first.
template <typename Chargement>
void Comparer(benchmark::State& state, Chargement&& charger) {
    using Horloge = std::chrono::steady_clock;
    std::chrono::duration<double> sans{}, avec{};
    int64_t paires = 0;
    for (auto _ : state) {
        std::filesystem::remove(kFichierTrace);  // each load starts a trace of its own, untimed
        const auto t0 = Horloge::now();
        paires += charger(state, false);
        const auto t1 = Horloge::now();
        charger(state, true);
        sans += t1 - t0;
        avec += Horloge::now() - t1;
    }
    state.counters["paires/s sans trace"] = static_cast<double>(paires) / sans.count();
    state.counters["paires/s avec trace"] = static_cast<double>(paires) / avec.count();
    state.counters["avec/sans %"] = 100.0 * sans.count() / avec.count();  // goal: at least 90
}

void ServicePty(benchmark::State& state) {
    essai::DossierTemporaire dossier;
    Magasin();
    ChargementPty charger;
    Comparer(state, charger);
}

void ServiceMemoire(benchmark::State& state) {
    essai::DossierTemporaire dossier;
    Magasin();
    Comparer(state, ChargementMemoire);
}

BENCHMARK(ServicePty)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ServiceMemoire)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The file service's speed against the line's own: one data file with a 60 000-byte block served
// over a pty to a DAI that asks for each byte as soon as it has the previous one, with the
// screen model and the progress bar live; and, in the same run, a bare pty ping-pong (one byte
// each way, nothing else) as the reference. The goal is at least 80 % of the ping-pong rate.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "host/console/ecrans.h"
#include "host/fileservice/gerer_fichiers.h"
#include "host/link/primitives.h"
#include "platform/runtime.h"
#include "tests/fileservice/donnees.h"
#include "tests/fileservice/pair_dai.h"
#include "tests/fileservice/pty.h"

namespace {

constexpr size_t kTailleBloc = 60000;

void PingPongPty(benchmark::State& state) {
    essai::Pty pty;
    std::atomic<bool> arret{false};
    std::thread echo([&] {
        uint8_t o;
        while (!arret.load()) {
            pollfd p{pty.maitre, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && ::read(pty.maitre, &o, 1) == 1) essai::EcrireTout(pty.maitre, &o, 1);
        }
    });
    uint8_t o = 0;
    for (auto _ : state) {
        essai::EcrireTout(pty.esclave, &o, 1);
        for (;;) {
            pollfd p{pty.esclave, POLLIN, 0};
            ::poll(&p, 1, 1000);
            if (::read(pty.esclave, &o, 1) == 1) break;
        }
        ++o;
    }
    arret = true;
    echo.join();
    state.SetItemsProcessed(state.iterations());
}

void ServiceSurPty(benchmark::State& state) {
    essai::DossierTemporaire dossier;
    essai::Octets donnees(kTailleBloc);
    for (size_t i = 0; i < donnees.size(); ++i)
        donnees[i] = static_cast<uint8_t>(i * 13 + 7);
    essai::EcrireTOC({{42, 1, "JEU"}});
    essai::Ecrire("00042", essai::Fichier({essai::Bloc(essai::Texte("TETE")), essai::Bloc(donnees)}));
    essai::BancPty banc;
    banc.Installer();
    dai::InitialiserPorts();
    con::PageTravail();
    plat::Couleurs(con::kJaune, con::kNoir);
    fic::AccesFic(fic::ModeAcces::Remise);
    int64_t paires = 0;
    for (auto _ : state) {
        essai::PairDAI pair({essai::Load(1, "JEU"), essai::Rblk(), essai::Eot()});
        banc.Lancer(pair, 120.0);
        fic::GererFichiers();
        banc.Arreter();
        if (pair.blocs.size() != 1 || !pair.blocs[0].reussi) state.SkipWithError("block not received whole");
        paires += pair.blocs.empty() ? 0 : pair.blocs[0].paires;
    }
    state.SetItemsProcessed(paires);
}

BENCHMARK(PingPongPty)->UseRealTime()->MinTime(2.0);
BENCHMARK(ServiceSurPty)->UseRealTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's rate so that the ratio can be told at the end.
class Rapport : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> debits;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const auto c = r.counters.find("items_per_second");
            if (c != r.counters.end()) debits[r.benchmark_name()] = c->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Rapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    double pingPong = 0, service = 0;
    for (const auto& [nom, debit] : rapport.debits) {
        if (nom.rfind("PingPongPty", 0) == 0) pingPong = debit;
        if (nom.rfind("ServiceSurPty", 0) == 0) service = debit;
    }
    if (pingPong > 0 && service > 0) {
        std::printf("ping-pong: %.0f round trips/s, service: %.0f ACK/byte pairs/s, ratio %.1f %% (goal >= 80 %%)\n",
                    pingPong, service, 100.0 * service / pingPong);
    }
    benchmark::Shutdown();
    return 0;
}

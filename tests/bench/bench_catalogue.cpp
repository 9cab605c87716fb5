// The catalogue's walks over a full TOC (32766 entries, records 2 to 32767): a search that
// examines every entry, and the whole listing with its 819 pauses answered at once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "catalogue/toc.h"
#include "catalogue/vues.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "tests/commun/dossier_temporaire.h"

namespace {

constexpr int kEntrees = cat::kDernierEnreg - 1;

// A full catalogue written in one go: entries of type 1 linked in record order, the cursor on the
// first, so that a search for another type walks all of them.
void EcrireCataloguePlein() {
    std::ofstream out(cat::kFichierTOC, std::ios::binary | std::ios::trunc);
    cat::EnteteTOC h;
    h.IndexLibre = static_cast<int16_t>(cat::kDernierEnreg + 1);
    h.PtrDeb = 2;
    h.PtrFin = static_cast<int16_t>(cat::kDernierEnreg);
    h.PtrCour = 2;
    h.NbFic = static_cast<int16_t>(kEntrees);
    const auto entete = cat::Encoder(h);
    out.write(reinterpret_cast<const char*>(entete.data()), entete.size());
    for (int n = 2; n <= cat::kDernierEnreg; ++n) {
        cat::EnregTOC e;
        e.PtrPrec = static_cast<int16_t>(n == 2 ? 2 : n - 1);
        e.PtrSuiv = static_cast<int16_t>(n == cat::kDernierEnreg ? n : n + 1);
        e.Index = static_cast<int16_t>(n - 1);
        e.TypF = 1;
        e.NomFichier = cat::NomSur60("PROGRAMME" + std::to_string(n));
        e.LgNom = 14;
        const auto image = cat::Encoder(e);
        out.write(reinterpret_cast<const char*>(image.data()), image.size());
    }
}

struct Dossier {
    std::filesystem::path avant = std::filesystem::current_path();
    std::filesystem::path ici;
    Dossier() {
        ici = essai::CreerDossierTemporaire("bench-cat");
        std::filesystem::current_path(ici);
        EcrireCataloguePlein();
    }
    ~Dossier() {
        std::filesystem::current_path(avant);
        std::filesystem::remove_all(ici);
    }
};

void BM_RechercherEnregToutLeCatalogue(benchmark::State& state) {
    const Dossier dossier;
    plat::InstallerDoubles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cat::RechercherEnreg(2, "ABSENT"));
    }
    state.SetItemsProcessed(state.iterations() * kEntrees);
}
BENCHMARK(BM_RechercherEnregToutLeCatalogue)->Unit(benchmark::kMillisecond);

void BM_RechercherEnregDernier(benchmark::State& state) {
    const Dossier dossier;
    plat::InstallerDoubles();
    const std::string dernier = "PROGRAMME" + std::to_string(cat::kDernierEnreg);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cat::RechercherEnreg(1, dernier));
    }
}
BENCHMARK(BM_RechercherEnregDernier)->Unit(benchmark::kMillisecond);

void BM_ListerTOC(benchmark::State& state) {
    const Dossier dossier;
    plat::Doubles& d = plat::InstallerDoubles();
    // A space waits whenever the listing may pause.
    d.clavier.avantLecture = [](plat::FakeClavier& c, long) {
        if (c.touches.empty() && plat::P().touches.tampon.empty()) c.Taper(" ");
    };
    for (auto _ : state) {
        cat::ListerTOC(cat::kVuesKestran);
    }
    state.SetItemsProcessed(state.iterations() * kEntrees);
}
BENCHMARK(BM_ListerTOC)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

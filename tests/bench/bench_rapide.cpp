// A 10 KB load through the real kestran and daisim, the normal loader against the fast one
// (kestran --rapide), at adapter latencies of 0, 1 and 16 ms (daisim --latence). The times are
// the DAI's own, from its LOAD to its EOT. Goals: the fast build within 1.15 times the line's
// floor (10 244 bytes of 1.04 ms) at every latency, and at least 3.5 times faster than the normal
// build at 1 ms.
//
// A daisim without --latence runs the latency 0 only; the other rows say so.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim/magasin.h"
#include "tests/e2e/systeme.h"

namespace {

constexpr size_t kTaille = 10240;
constexpr double kPlancherMs = (kTaille + 4) * 10.0 / 9600.0 * 1000.0;

std::vector<daisim::FichierDai> Magasin() {
    std::vector<uint8_t> donnees(kTaille);
    for (size_t i = 0; i < kTaille; ++i)
        donnees[i] = static_cast<uint8_t>(i * 13 + 7);
    return {{"GROS", 1, 1, {donnees}, false}};
}

// The load's time in ms, or nothing with the reason in `erreur`.
std::optional<double> Mesurer(const std::string& latence, bool rapide, bool avecLatence, std::string& erreur) {
    e2e::Systeme s;
    if (avecLatence) s.optionsDaisim = {"--latence", latence};
    // The plain streamed block: its floor is the line's, whatever the data.
    if (rapide) s.optionsKestran = {"--rapide", "--sans-compression"};
    erreur = s.Demarrer(Magasin(), 600);
    if (!erreur.empty()) return std::nullopt;
    return e2e::DureeDuChargement(s, "load 1 GROS", erreur);
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);  // a daisim that refused its options is gone when it is told to quit
    std::printf("Chargement de %zu octets ; plancher de la ligne : %.0f ms\n", kTaille, kPlancherMs);
    std::printf("%-8s %-8s %12s %10s\n", "latence", "chargeur", "durée (ms)", "/plancher");
    bool latenceConnue = true;
    for (const char* latence : {"0", "1", "16"}) {
        double normal = 0;
        for (bool rapide : {false, true}) {
            const char* nom = rapide ? "rapide" : "normal";
            std::string erreur;
            std::optional<double> ms;
            if (latenceConnue) {
                ms = Mesurer(latence, rapide, true, erreur);
                if (!ms && erreur.find("daisim") != std::string::npos) latenceConnue = false;
            }
            if (!latenceConnue) {
                if (std::string(latence) != "0") {
                    std::printf("%-8s %-8s %12s   (daisim n'a pas --latence)\n", latence, nom, "-");
                    continue;
                }
                ms = Mesurer(latence, rapide, false, erreur);
            }
            if (!ms) {
                std::printf("%-8s %-8s %12s   (%s)\n", latence, nom, "-", erreur.c_str());
                continue;
            }
            std::printf("%-8s %-8s %12.0f %10.2f", latence, nom, *ms, *ms / kPlancherMs);
            if (rapide && normal > 0) std::printf("   %.2f fois plus rapide", normal / *ms);
            std::printf("\n");
            std::fflush(stdout);
            if (!rapide) normal = *ms;
        }
    }
    return 0;
}

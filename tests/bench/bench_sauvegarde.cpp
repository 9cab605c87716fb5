// A 16 KB memory block saved from the DAI to the store (the utility W through the fast loader's
// WOPEN, WBLK and WCLOSE), then loaded back through the fast RBLK, with the real kestran --rapide
// and daisim at 9600-baud timing and adapter latencies of 0 and 16 ms (daisim --latence). The
// times are the DAI's own: from WOPEN to WCLOSE's return, from LOAD to EOT.
//
// The floor is the data file's bytes (type byte, name block, address block, data block) at
// 10 bits each on a 9600-baud line: what must cross whatever the protocol. Goals: each measure
// within 1.05 times the floor at latency 0 and 1.15 times at 16 ms. The whole dialogue's bytes in
// each direction (framing, the PC's ACKs and result bytes) are counted from kestran's trace in
// one more, untimed, run.
//
// Exit status 1 when a goal is missed or a measure fails.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/hex.h"
#include "sim/magasin.h"
#include "tests/e2e/systeme.h"

namespace {

constexpr uint16_t kDebut = 0x3000;  // clear of the loader and its buffers
constexpr size_t kTaille = 16384;
const char* const kNom = "BANC";

std::vector<uint8_t> Memoire() {
    std::vector<uint8_t> r(kTaille);
    uint32_t graine = 20;
    for (uint8_t& o : r) {
        graine = graine * 1103515245u + 12345u;
        o = static_cast<uint8_t>(graine >> 16);
    }
    return r;
}

// The saved file as it lands in the store: W's start address, low byte first, then the memory.
size_t OctetsDuFichier() {
    const daisim::FichierDai f{kNom, 1, 1, {{kDebut & 0xFF, kDebut >> 8}, Memoire()}, false};
    return daisim::ContenuDonnees(f).size();
}

double PlancherMs(size_t octets) { return static_cast<double>(octets) * 10.0 / 9600.0 * 1000.0; }

struct Mesure {
    std::optional<double> sauvegardeMs, chargementMs;
    std::string erreur;
    // kestran's trace, when it was asked for: what it held before the save, after it, after the load.
    std::string avant, apresSauvegarde, apresChargement;
};

bool Trace(const std::vector<std::string>& optionsKestran) {
    return std::find(optionsKestran.begin(), optionsKestran.end(), "--trace") != optionsKestran.end();
}

// The trace goes out at the end of each dialogue: read it once it has stopped growing.
std::string TraceAuRepos(const e2e::Systeme& s) {
    std::string t = s.Lire("trace.txt");
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::string suite = s.Lire("trace.txt");
        if (suite == t) break;
        t = std::move(suite);
    }
    return t;
}

std::string Poser(e2e::Systeme& s, const std::vector<uint8_t>& octets) {
    for (size_t i = 0; i < octets.size(); i += 256) {
        const std::vector<uint8_t> morceau(octets.begin() + static_cast<long>(i),
                                           octets.begin() + static_cast<long>(std::min(octets.size(), i + 256)));
        s.Commande("poke " + daisim::Hex4(static_cast<uint16_t>(kDebut + i)).substr(2) + " " +
                   daisim::HexOctets(morceau));
        const auto r = s.Attendre("commande", 20);
        if (!r || !(*r)["ok"].b) return "poke refusé";
    }
    return "";
}

// Saves the memory, then loads it back; checks that what came back is what was saved.
Mesure Mesurer(const std::vector<std::string>& optionsDaisim, const std::vector<std::string>& optionsKestran) {
    Mesure m;
    e2e::Systeme s;
    s.optionsDaisim = optionsDaisim;
    s.optionsKestran = optionsKestran;
    m.erreur = s.Demarrer(daisim::MagasinDemo(), 600);
    if (m.erreur.empty()) m.erreur = s.ServirApresBoot("b");
    const std::vector<uint8_t> memoire = Memoire();
    if (m.erreur.empty()) m.erreur = Poser(s, memoire);
    if (!m.erreur.empty()) return m;
    const bool trace = Trace(optionsKestran);
    if (trace) m.avant = TraceAuRepos(s);

    const uint16_t fin = static_cast<uint16_t>(kDebut + kTaille - 1);
    s.Commande("w " + daisim::Hex4(kDebut).substr(2) + " " + daisim::Hex4(fin).substr(2) + " " + kNom);
    const auto w = s.Attendre("sauvegarde", 900);
    if (!w) return m.erreur = "pas de rapport de sauvegarde", m;
    for (const e2e::Json& c : (*w)["controles"].elements)
        if (!c["ok"].b) return m.erreur = "registre non rendu : " + c["nom"].s, m;
    if (!(*w)["reussi"].b) return m.erreur = "sauvegarde ratée : " + (*w)["erreur"].s, m;
    m.sauvegardeMs = (*w)["duree_ms"].n;
    if (trace) m.apresSauvegarde = TraceAuRepos(s);

    s.Commande(std::string("load 1 ") + kNom + " 2");  // two blocks: the address, the memory
    const auto c = s.Attendre("chargement", 900);
    if (!c) return m.erreur = "pas de rapport de chargement", m;
    if (!(*c)["reussi"].b) return m.erreur = "chargement raté : " + (*c)["erreur"].s, m;
    const std::vector<std::string> attendu = {daisim::HexOctets({kDebut & 0xFF, kDebut >> 8}),
                                              daisim::HexOctets(memoire)};
    if (e2e::OctetsRecus(*c) != attendu) return m.erreur = "le chargement ne rend pas la mémoire sauvée", m;
    m.chargementMs = (*c)["duree_ms"].n;
    if (trace) m.apresChargement = TraceAuRepos(s);

    return m;
}

struct Comptes {
    long daiVersPc = 0, pcVersDai = 0;
};

// The bytes in each direction in a piece of kestran's trace.
Comptes Compter(const std::string& trace) {
    static const std::regex octet(R"(^\s*-?\d+ (DAI->PC|PC->DAI) [0-9A-F]{2}\b)");
    Comptes r;
    std::istringstream lignes(trace);
    for (std::string l; std::getline(lignes, l);) {
        std::smatch s;
        if (std::regex_search(l, s, octet)) (s[1] == "DAI->PC" ? r.daiVersPc : r.pcVersDai)++;
    }
    return r;
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    const size_t octets = OctetsDuFichier();
    const double plancher = PlancherMs(octets);
    std::printf("%zu octets de mémoire (W %04X-%04X) ; fichier de %zu octets ; plancher : %.0f ms\n", kTaille, kDebut,
                static_cast<unsigned>(kDebut + kTaille - 1), octets, plancher);
    std::printf("%-8s %-12s %12s %10s %8s\n", "latence", "mesure", "durée (ms)", "/plancher", "but");
    bool tenu = true;
    for (const auto& [latence, but] : {std::pair{"0", 1.05}, std::pair{"16", 1.15}}) {
        const Mesure m = Mesurer({"--latence", latence}, {"--rapide"});
        for (const auto& [nom, ms] :
             {std::pair{"sauvegarde", m.sauvegardeMs}, std::pair{"chargement", m.chargementMs}}) {
            if (!ms) {
                std::printf("%-8s %-12s %12s   (%s)\n", latence, nom, "-", m.erreur.c_str());
                tenu = false;
                continue;
            }
            const double rapport = *ms / plancher;
            const bool ok = rapport <= but;
            tenu = tenu && ok;
            std::printf("%-8s %-12s %12.0f %10.3f %8.2f %s\n", latence, nom, *ms, rapport, but, ok ? "tenu" : "MANQUÉ");
            std::fflush(stdout);
        }
    }

    // The dialogues' bytes, from a traced run at latency 0.
    const Mesure t = Mesurer({"--latence", "0"}, {"--rapide", "--trace", "trace.txt"});
    if (!t.sauvegardeMs || !t.chargementMs) {
        std::printf("dialogues : pas de trace (%s)\n", t.erreur.c_str());
        return 1;
    }
    const Comptes w = Compter(t.apresSauvegarde.substr(std::min(t.avant.size(), t.apresSauvegarde.size())));
    const Comptes l = Compter(t.apresChargement.substr(std::min(t.apresSauvegarde.size(), t.apresChargement.size())));
    for (const auto& [nom, c, ms] :
         {std::tuple{"sauvegarde", w, *t.sauvegardeMs}, std::tuple{"chargement", l, *t.chargementMs}}) {
        const long plus = std::max(c.daiVersPc, c.pcVersDai);
        std::printf(
            "dialogue de %s : %ld octets DAI->PC, %ld PC->DAI ; plancher du sens chargé %.0f ms, "
            "durée tracée %.0f ms (%.3f)\n",
            nom, c.daiVersPc, c.pcVersDai, PlancherMs(static_cast<size_t>(plus)), ms,
            ms / PlancherMs(static_cast<size_t>(plus)));
    }
    std::printf(tenu ? "Buts tenus\n" : "But manqué\n");
    return tenu ? 0 : 1;
}

// A mixed 16 KB program of our own (BASIC text, a symbol table holding machine code and strings)
// loaded through the real kestran --rapide and daisim at 9600 baud, its 8080 decoding each
// compressed block: the DAI's load time against the line's floor for the plain block (16 388
// bytes of 1.04 ms), with compression and with --sans-compression. Also the compressor's own time
// for the block, the bytes on the line, and what is left of the load past their floor (the
// decoding and the dialogues), and the decoding's own share from daisim's cycle count. Goal: the compressed load within
// 0.5 times the plain floor; exit 1 when it is missed.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compression/lz_dai.h"
#include "fichierdai/checksum.h"
#include "sim/magasin.h"
#include "tests/e2e/systeme.h"

namespace {

constexpr size_t kTaille = 16384;
constexpr double kMsParOctet = 10.0 / 9600.0 * 1000.0;
constexpr double kPlancherMs = (kTaille + 4) * kMsParOctet;

std::vector<uint8_t> Programme() {
    std::mt19937 g(16016);
    std::vector<uint8_t> v;
    // The program text: numbered lines of tokens, names and numbers.
    static const char* const instructions[] = {"PRINT \"SCORE : \";SC",
                                               "IF VI=0 THEN GOTO 9000",
                                               "FOR I=1 TO NB:X(I)=X(I)+DX(I):NEXT I",
                                               "GOSUB 5000",
                                               "COLORG 0 5 10 15",
                                               "DRAW X,Y X+8,Y 15",
                                               "A$=\"PERDU\"",
                                               "CALLM #7000",
                                               "SOUND 0 0 15 0 FREQ(440)",
                                               "POKE #FF06,CH",
                                               "WAIT TIME 10",
                                               "IF GETC=32 THEN TI=TI+1"};
    for (int ligne = 10; v.size() < 9000; ligne += 10) {
        const std::string t = std::to_string(ligne) + " " + instructions[g() % std::size(instructions)] + "\r";
        v.insert(v.end(), t.begin(), t.end());
    }
    // The symbol table: names, values, and machine code stored in strings.
    static const uint8_t code[] = {0x21, 0x00, 0x70, 0x3E, 0x06, 0xCD, 0xF5, 0x03, 0x77, 0x23,
                                   0x0B, 0x78, 0xB1, 0xC2, 0x10, 0x70, 0xC9, 0xE5, 0xD5, 0xC5};
    while (v.size() < 13500) {
        v.push_back(static_cast<uint8_t>('A' + g() % 26));
        v.push_back(static_cast<uint8_t>(g() % 4));
        for (int k = 0; k < 4; ++k)
            v.push_back(static_cast<uint8_t>(g() % 3 == 0 ? g() : 0));
        const size_t debut = g() % 10;
        v.insert(v.end(), code + debut, code + debut + 6 + g() % 10);
    }
    static const char* const chaines[] = {"BRAVO ! ", "NIVEAU ", "APPUYEZ SUR UNE TOUCHE", "MEILLEUR SCORE "};
    while (v.size() < kTaille) {
        const std::string c = chaines[g() % std::size(chaines)];
        v.insert(v.end(), c.begin(), c.end());
        v.push_back(static_cast<uint8_t>(g()));
    }
    v.resize(kTaille);
    return v;
}

struct Mesure {
    double ms = 0;
    double decodageMs = 0;  // daisim's count of the DAI's cycles from the block's last byte to its result
    long surLaLigne = 0;    // the bytes the loader read in the block's call
};

std::optional<Mesure> Mesurer(bool compresser, std::string& erreur) {
    e2e::Systeme s;
    s.optionsKestran = {"--rapide"};
    if (!compresser) s.optionsKestran.push_back("--sans-compression");
    erreur = s.Demarrer({{"JEU", 1, 1, {Programme()}, false}}, 600);
    if (!erreur.empty()) return std::nullopt;
    const std::optional<e2e::Json> c = e2e::RapportDuChargement(s, "load 1 JEU", erreur);
    if (!c) return std::nullopt;
    Mesure m{(*c)["duree_ms"].n};
    const e2e::Json& blocs = (*c)["blocs"];
    for (size_t i = 0; i < blocs.size(); ++i) {
        m.decodageMs += std::max(0.0, blocs[i]["cycles_decodage"].n) / 2000.0;
        m.surLaLigne += static_cast<long>(blocs[i]["octets_ligne"].n);
    }
    return m;
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<uint8_t> p = Programme();
    const auto t0 = std::chrono::steady_clock::now();
    const std::vector<uint8_t> trame = lzdai::TrameSiPlusCourte(p, fdai::ChecksumDAI(p));
    const double compresseurMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double ligneMs = static_cast<double>(trame.size()) * kMsParOctet;
    std::printf("Programme de %zu octets ; plancher de la ligne sans compression : %.0f ms\n", kTaille, kPlancherMs);
    std::printf("Compressé : %zu octets sur la ligne (%.0f %%), plancher %.0f ms ; compresseur : %.0f ms\n",
                trame.size(), 100.0 * static_cast<double>(trame.size()) / kTaille, ligneMs, compresseurMs);
    bool atteint = true;
    for (bool compresser : {true, false}) {
        std::string erreur;
        const std::optional<Mesure> m = Mesurer(compresser, erreur);
        const char* nom = compresser ? "compressé" : "--sans-compression";
        if (!m) {
            std::printf("%-20s   (%s)\n", nom, erreur.c_str());
            atteint = false;
            continue;
        }
        const double ms = m->ms;
        std::printf("%-20s %8.0f ms %6.2f fois le plancher ; %ld octets lus par le DAI ; décodage %.0f ms (%.0f %%)",
                    nom, ms, ms / kPlancherMs, m->surLaLigne, m->decodageMs, 100.0 * m->decodageMs / ms);
        if (compresser) {
            std::printf("   ; au-delà des octets sur la ligne : %.0f ms (%.0f %% du chargement)", ms - ligneMs,
                        100.0 * (ms - ligneMs) / ms);
            atteint = atteint && ms / kPlancherMs <= 0.5;
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf(atteint ? "Objectif atteint (<= 0,5 fois)\n" : "Objectif manqué (<= 0,5 fois)\n");
    return atteint ? 0 : 1;
}

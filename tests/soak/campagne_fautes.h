// Loads from daisim against one run of kestran with a line fault in every other load: a byte of
// the DAI garbled, a byte of the PC dropped or overrun, at a place drawn from a seeded generator.
// What each load became, and whether kestran ever needed Escape or ended.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "tests/e2e/systeme.h"
#include "tests/e2e/tmux.h"

namespace e2e {

struct BilanFautes {
    std::string erreur;  // the campaign could not run, or stopped (the reason)
    int chargements = 0;
    int servis = 0;
    int echoues = 0;         // the DAI saw its load fail (a report within its time limit)
    int propresEchoues = 0;  // loads without a fault of their own that failed
    int sansRapport = 0;     // no report in the DAI's limit and a margin: kestran or daisim hung
    int finsKestran = 0;     // kestran ended
    double secondes = 0;
};

struct ParametresFautes {
    bool rapide = false;  // kestran --rapide: the fast loader
    int chargements = 20;
    uint32_t graine = 1;
    // daisim's limit of each command, the DAI's give-up; the boot's line needs about 6 s of it.
    double delaiDai = 7;
};

inline std::string TexteBilan(const BilanFautes& b) {
    std::ostringstream o;
    o << b.chargements << " chargements : " << b.servis << " servis, " << b.echoues << " échoués (dont "
      << b.propresEchoues << " sans faute), " << b.sansRapport << " sans rapport, " << b.finsKestran
      << " fin(s) de kestran, " << b.secondes << " s";
    return o.str();
}

inline BilanFautes CampagneFautes(const ParametresFautes& p) {
    BilanFautes b;
    const auto debut = std::chrono::steady_clock::now();
    Systeme s;
    if (p.rapide) s.optionsKestran = {"--rapide"};
    // A one-byte block: the loads cost their dialogues.
    b.erreur = s.Demarrer({{"UN", 1, 1, {daisim::Texte("A")}, false}}, p.delaiDai);
    if (!b.erreur.empty()) return b;
    b.erreur = s.ServirApresBoot("b");
    if (!b.erreur.empty()) return b;
    std::mt19937 alea(p.graine);
    const char* const genres[] = {"garble", "drop", "overrun"};
    for (int i = 1; i <= p.chargements; ++i) {
        const bool faute = i % 2 == 0;
        if (faute) {
            const std::string genre = genres[std::uniform_int_distribution<int>(0, 2)(alea)];
            const int deDai = p.rapide ? 17 : 21;  // the DAI's bytes of one load; the PC sends 12
            const int rang = std::uniform_int_distribution<int>(1, genre == "garble" ? deDai : 12)(alea);
            s.Commande(genre + " " + std::to_string(rang));
        }
        s.Commande("load 1 UN");
        const auto c = s.Attendre("chargement", p.delaiDai + 20);
        ++b.chargements;
        if (!c) {
            ++b.sansRapport;
            b.erreur = "chargement " + std::to_string(i) + " sans rapport ; écran :\n" + Ecran(s.tmux);
            break;
        }
        if ((*c)["reussi"].b) {
            ++b.servis;
        } else {
            ++b.echoues;
            if (!faute) ++b.propresEchoues;
        }
        s.rapports.clear();
        if (!s.Lire("kestran.fin").empty()) {
            ++b.finsKestran;
            b.erreur = "kestran a pris fin au chargement " + std::to_string(i);
            break;
        }
    }
    b.secondes = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    if (b.erreur.empty()) s.Touche("Escape");
    return b;
}

}  // namespace e2e

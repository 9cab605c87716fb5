// How far each degradation of a recording can go with every file still read byte for byte: three
// files (BASIC, binary, array) at 44.1 kHz, 16-bit, in a real DAI's polarity, each degradation
// swept alone from mild to severe. Prints, for each, the last level that read everything and the
// goal. Then degradations together, as a worn tape has them, each read by the decoder and by a
// plain reader (lecteur_simple.h): how many of the three files each reads byte for byte, with the
// sweeps' noise and over four noises. Last, random round trips of one file each: files read,
// phantoms, wrong files accepted. Plain program: run it by hand (a few minutes); the README's
// tables come from it.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cassette/decodeur.h"
#include "cassette/fichier_dai.h"
#include "tests/cassette/lecteur_simple.h"
#include "tests/cassette/signaux.h"

namespace {

using cassette::test::Conditions;
using cassette::test::Octets;

struct Balayage {
    const char* nom;
    const char* unite;
    std::vector<double> niveaux;  // from mild to severe
    std::function<void(Conditions&, double)> appliquer;
    const char* but;
};

// Empty when every file reads byte for byte, else what went wrong first.
std::string Lecture(const std::vector<Octets>& fichiers, const Conditions& c) {
    const std::vector<cassette::FichierTrouve> t =
        cassette::DecoderTout(cassette::test::Enregistrer(fichiers, c), c.frequence);
    if (t.size() != fichiers.size()) return std::to_string(t.size()) + " fichier(s) trouvé(s)";
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].Bon()) return cassette::TexteDefaut(t[i]);
        if (t[i].octets != fichiers[i]) return "OCTETS FAUX ACCEPTÉS";
    }
    return {};
}

}  // namespace

int main() {
    const std::vector<Octets> fichiers = {cassette::test::Basic(), cassette::test::Binaire(),
                                          cassette::test::Tableau()};
    const std::vector<Balayage> balayages = {
        {"ronflement à 50 Hz",
         "% du signal",
         {25, 50, 75, 100, 150, 200, 300, 500},
         [](Conditions& c, double v) { c.ronflement50 = v / 100; },
         "100 %"},
        {"bruit blanc",
         "dB de RSB",
         {30, 20, 15, 12, 10, 8, 6, 4, 2},
         [](Conditions& c, double v) { c.rsb = v; },
         "10 dB"},
        {"passe-haut",
         "Hz",
         {200, 500, 800, 1000, 1200, 1500, 2000, 3000, 4000, 6000},
         [](Conditions& c, double v) { c.passeHaut = v; },
         "1 kHz"},
        {"passe-bas",
         "Hz",
         {3000, 2000, 1500, 1200, 1100, 1000, 800, 600},
         [](Conditions& c, double v) { c.passeBas = v; },
         "1,2 kHz"},
        {"vitesse trop rapide",
         "%",
         {5, 10, 15, 20, 30, 40, 60, 100},
         [](Conditions& c, double v) { c.vitesse = 1 + v / 100; },
         "15 %"},
        {"vitesse trop lente",
         "%",
         {5, 10, 15, 20, 30, 40, 50, 60},
         [](Conditions& c, double v) { c.vitesse = 1 - v / 100; },
         "15 %"},
        {"pleurage à 0,5 Hz",
         "%",
         {1, 2, 3, 5, 8, 12, 20},
         [](Conditions& c, double v) {
             c.pleurage = v / 100;
             c.frequencePleurage = 0.5;
         },
         "2 %"},
        {"scintillement à 4 Hz",
         "%",
         {1, 2, 3, 5, 8, 12, 20},
         [](Conditions& c, double v) {
             c.pleurage = v / 100;
             c.frequencePleurage = 4;
         },
         "2 %"},
        {"scintillement à 10 Hz",
         "%",
         {1, 2, 3, 5, 8, 12, 20},
         [](Conditions& c, double v) {
             c.pleurage = v / 100;
             c.frequencePleurage = 10;
         },
         "2 %"},
        {"trou (signal absent)",
         "ms",
         {0.1, 0.2, 0.5, 1, 2, 5},
         [](Conditions& c, double v) { c.trou = v / 1000; },
         "-"},
        {"écrêtage",
         "% de l'amplitude gardé",
         {50, 20, 10, 5, 2},
         [](Conditions& c, double v) {
             c.ecretage = v / 100;
             c.passeBas = 3000;  // a rounded signal, which clipping squares again
         },
         "-"},
    };
    std::printf("%-24s %-22s %-14s %-8s %s\n", "dégradation", "tout lu jusqu'à", "premier échec", "but", "pourquoi");
    for (const Balayage& b : balayages) {
        std::string tenu = "rien", echec = "-", pourquoi;
        for (double v : b.niveaux) {
            Conditions c;
            c.hautPositif = false;
            c.silenceEntre = 0.5;
            b.appliquer(c, v);
            char t[64];
            std::snprintf(t, sizeof t, "%g %s", v, b.unite);
            pourquoi = Lecture(fichiers, c);
            if (!pourquoi.empty()) {
                echec = t;
                break;
            }
            tenu = t;
        }
        std::printf("%-24s %-22s %-14s %-8s %s\n", b.nom, tenu.c_str(), echec.c_str(), b.but, pourquoi.c_str());
        std::fflush(stdout);
    }
    struct Ensemble {
        const char* nom;
        std::function<void(Conditions&)> appliquer;
    };
    const std::vector<Ensemble> ensembles = {
        {"passe-bas 3 kHz + 15 dB", [](Conditions& c) { c.passeBas = 3000, c.rsb = 15; }},
        {"passe-bas 2 kHz + 12 dB", [](Conditions& c) { c.passeBas = 2000, c.rsb = 12; }},
        {"passe-bas 1,5 kHz + 15 dB", [](Conditions& c) { c.passeBas = 1500, c.rsb = 15; }},
        {"passe-bas 1,5 kHz + 10 dB (but)", [](Conditions& c) { c.passeBas = 1500, c.rsb = 10; }},
        {"ronflement 100 % + 15 dB", [](Conditions& c) { c.ronflement50 = 1, c.rsb = 15; }},
        {"ronflement 100 % + 10 dB (but)", [](Conditions& c) { c.ronflement50 = 1, c.rsb = 10; }},
        {"pleurage 5 % + passe-bas 2 kHz", [](Conditions& c) { c.pleurage = 0.05, c.passeBas = 2000; }},
        {"trou 0,5 ms + 20 dB", [](Conditions& c) { c.trou = 0.0005, c.rsb = 20; }},
        {"trou 1 ms + 20 dB (but)", [](Conditions& c) { c.trou = 0.001, c.rsb = 20; }},
        {"passe-bas 1,5 kHz + 10 dB, vitesse +10 % (but)",
         [](Conditions& c) { c.passeBas = 1500, c.rsb = 10, c.vitesse = 1.1; }},
        {"passe-bas 1,5 kHz + 10 dB, vitesse -10 % (but)",
         [](Conditions& c) { c.passeBas = 1500, c.rsb = 10, c.vitesse = 0.9; }},
        {"ronflement 100 % + 10 dB, vitesse +10 % (but)",
         [](Conditions& c) { c.ronflement50 = 1, c.rsb = 10, c.vitesse = 1.1; }},
        {"ronflement 100 % + 10 dB, vitesse -10 % (but)",
         [](Conditions& c) { c.ronflement50 = 1, c.rsb = 10, c.vitesse = 0.9; }},
        {"trou 1 ms seul (but)", [](Conditions& c) { c.trou = 0.001; }},
        {"trou 1 ms, vitesse +10 % (but)", [](Conditions& c) { c.trou = 0.001, c.vitesse = 1.1; }},
        {"trou 1 ms, vitesse -10 % (but)", [](Conditions& c) { c.trou = 0.001, c.vitesse = 0.9; }},
        {"passe-bas 2 kHz + 15 dB, vitesse +10 %",
         [](Conditions& c) { c.passeBas = 2000, c.rsb = 15, c.vitesse = 1.1; }},
        {"passe-bas 2 kHz + 15 dB, vitesse -10 %",
         [](Conditions& c) { c.passeBas = 2000, c.rsb = 15, c.vitesse = 0.9; }},
    };
    std::printf("\n%-48s %-16s %s\n", "ensemble", "décodeur", "lecteur simple (4 bruits)");
    // The first noise is the one of the sweeps above; the others show how much a figure owes to it.
    const unsigned graines[] = {42, 1, 2, 3};
    const int n = static_cast<int>(fichiers.size() * std::size(graines));
    for (const Ensemble& k : ensembles) {
        int nous = 0, simple = 0, faux = 0, premiere = 0;
        for (unsigned graine : graines) {
            Conditions c;
            c.hautPositif = false;
            c.silenceEntre = 0.5;
            c.graine = graine;
            k.appliquer(c);
            const std::vector<float> e = cassette::test::Enregistrer(fichiers, c);
            for (const cassette::FichierTrouve& t : cassette::DecoderTout(e, c.frequence)) {
                if (!t.Bon()) continue;
                const bool juste = std::find(fichiers.begin(), fichiers.end(), t.octets) != fichiers.end();
                nous += juste;
                premiere += juste && graine == graines[0];
                faux += !juste;
            }
            for (const Octets& f : cassette::test::LireSimplement(e, c.frequence))
                simple += std::find(fichiers.begin(), fichiers.end(), f) != fichiers.end();
        }
        std::printf("%-48s %d/3, %2d/%d%-6s %d/%d\n", k.nom, premiere, nous, n, faux ? " FAUX" : "", simple, n);
        std::fflush(stdout);
    }
    // Random round trips where bit errors are likely (8 and 11 kHz, 4 to 8 % fast, hiss), each
    // one file with the DAI's trailer and then silence: every other file found is a phantom,
    // which import would report as a second, damaged file.
    std::mt19937 g(4);
    constexpr int kAllersRetours = 1200;
    int lus = 0, fantomes = 0, faux = 0;
    for (int i = 0; i < kAllersRetours; ++i) {
        Conditions c;
        c.frequence = i % 2 ? 8000 : 11025;
        c.vitesse = std::uniform_real_distribution<double>(1.04, 1.08)(g);
        c.rsb = g() % 3 ? std::uniform_real_distribution<double>(10, 18)(g) : 0;
        c.graine = g();
        c.hautPositif = g() % 2;
        c.silenceEntre = 0.3;
        c.profil.bitsAmorce = 300 + static_cast<int>(g() % 1700);
        c.profil.bitsFin = g() % 3 ? 100 : 8 + static_cast<int>(g() % 200);
        Octets nom(1 + g() % 8), donnees(32 + g() % 400);
        for (auto& b : nom)
            b = static_cast<uint8_t>('A' + g() % 26);
        for (auto& b : donnees)
            b = static_cast<uint8_t>(g());
        const Octets f = cassette::test::FichierCassette(cassette::kTypeBinaire, std::string(nom.begin(), nom.end()),
                                                         {0x00, 0x04}, donnees);
        bool lu = false;
        const std::vector<cassette::FichierTrouve> t =
            cassette::DecoderTout(cassette::test::Enregistrer({f}, c), c.frequence);
        for (const cassette::FichierTrouve& x : t) {
            lu = lu || (x.Bon() && x.octets == f);
            faux += x.Bon() && x.octets != f;
        }
        lus += lu;
        fantomes += t.size() > 1;
    }
    std::printf("\n%d allers-retours au hasard : %d lus, %d avec un fichier fantôme, %d faux acceptés\n",
                kAllersRetours, lus, fantomes, faux);
    return 0;
}

// How far each degradation of a recording can go with every file still read byte for byte: three
// files (BASIC, binary, array) at 44.1 kHz, 16-bit, in a real DAI's polarity, each degradation
// swept alone from mild to severe. Prints, for each, the last level that read everything and the
// goal. Then degradations together, as a worn tape has them, each read by the decoder and by a
// plain reader (lecteur_simple.h): how many of the three files each reads byte for byte. Plain
// program: run it by hand (a few minutes); the README's tables come from it.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cassette/decodeur.h"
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
    std::printf("\n%-48s %-10s %s\n", "ensemble", "décodeur", "lecteur simple");
    for (const Ensemble& k : ensembles) {
        Conditions c;
        c.hautPositif = false;
        c.silenceEntre = 0.5;
        k.appliquer(c);
        const std::vector<float> e = cassette::test::Enregistrer(fichiers, c);
        int nous = 0, simple = 0, faux = 0;
        for (const cassette::FichierTrouve& t : cassette::DecoderTout(e, c.frequence)) {
            if (!t.Bon()) continue;
            const bool juste = std::find(fichiers.begin(), fichiers.end(), t.octets) != fichiers.end();
            nous += juste;
            faux += !juste;
        }
        for (const Octets& f : cassette::test::LireSimplement(e, c.frequence))
            simple += std::find(fichiers.begin(), fichiers.end(), f) != fichiers.end();
        std::printf("%-48s %d/3%-6s %d/3\n", k.nom, nous, faux ? " FAUX" : "", simple);
        std::fflush(stdout);
    }
    return 0;
}

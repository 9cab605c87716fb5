// Recordings that this project's export does not make, read against a plain reader
// (lecteur_simple.h): other tools' timings, and a worn tape's degradations together. Whatever
// the plain reader reads, the decoder must read too, byte for byte, and never a wrong byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cassette/decodeur.h"
#include "cassette/fichier_dai.h"
#include "lecteur_simple.h"
#include "signaux.h"

namespace cassette::test {
namespace {

// A square wave written a whole sample at a time, as emulator tools write theirs: 8-bit, 0 and
// 255, the high level positive.
struct Carre {
    std::vector<float> e;
    void Demi(bool haut, int n) { e.insert(e.end(), static_cast<size_t>(n), haut ? 1.0f : -1.0f); }
    void Bit(int a, int c) {
        Demi(true, a);
        Demi(false, a);
        Demi(true, c);
        Demi(false, c);
    }
    void Octet(uint8_t b, int court, int long0, int long1) {
        for (int i = 7; i >= 0; --i)
            (b >> i) & 1 ? Bit(long1, court) : Bit(court, long0);
    }
};

// One leader of 27-sample highs at 96 kHz, a sync bit of two equal highs, the sync byte, type
// and name block at highs of 5, 10 and 12 samples, then the rest of the file, with no leader of
// its own, at 2, 3 and 5 samples: all that such a tool writes.
std::vector<float> OutilEmulateur(const Octets& f) {
    Carre s;
    s.Demi(false, 9600);
    for (int i = 0; i < 289; ++i)
        s.Bit(27, 27);
    s.Bit(16, 16);
    const size_t finEntete = 1 + 3 + f[2] + 1;  // type, then the name block
    s.Octet(kOctetSync, 5, 10, 12);
    for (size_t i = 0; i < f.size(); ++i)
        i < finEntete ? s.Octet(f[i], 5, 10, 12) : s.Octet(f[i], 2, 3, 5);
    for (int i = 0; i < 20; ++i)
        s.Bit(27, 27);
    s.Demi(false, 9600);
    Quantifier(s.e, 8);
    return s.e;
}

// The leader's half-periods times `f`, the data's as they are.
Profil Amorce(double f) {
    Profil p;
    p.amorce = {p.amorce.a * f, p.amorce.b * f, p.amorce.c * f, p.amorce.d * f};
    return p;
}

// A worn deck: its treble loss (Hz, 0: none), hum (of the signal), hiss (dB) and speed.
std::function<void(Conditions&)> Usure(double passeBas, double ronflement, double rsb, double vitesse = 1) {
    return [=](Conditions& c) {
        c.passeBas = passeBas;
        c.ronflement50 = ronflement;
        c.rsb = rsb;
        c.vitesse = vitesse;
    };
}

struct Cas {
    const char* nom;
    std::function<void(Conditions&)> regler;
};

TEST(AutresOutils, LeDecodeurLitAuMoinsCeQueLitUnLecteurSimple) {
    const std::vector<Octets> fichiers = {Binaire(), Tableau()};
    const Cas cas[] = {
        {"outil pour émulateurs à 96 kHz", {}},
        {"sync aux hauts égaux à 0,6 de l'amorce, données à 0,12",
         [](Conditions& c) {
             c.profil = Amorce(1 / 0.12);
             c.profil.sync = {0.6 * c.profil.amorce.a, 300, 0.6 * c.profil.amorce.a, 300};
         }},
        {"données à 0,1 de l'amorce, sync comme l'amorce",
         [](Conditions& c) {
             c.profil = Amorce(10);
             c.profil.sync = {1.5 * c.profil.amorce.a, c.profil.amorce.b, c.profil.amorce.c, c.profil.amorce.d};
         }},
        {"passe-bas 3 kHz et 15 dB", Usure(3000, 0, 15)},
        {"passe-bas 2 kHz et 12 dB", Usure(2000, 0, 12)},
        {"passe-bas 1,5 kHz et 15 dB", Usure(1500, 0, 15)},
        {"passe-bas 1,5 kHz et 15 dB, vitesse -10 %", Usure(1500, 0, 15, 0.9)},
        {"ronflement 100 % et 15 dB", Usure(0, 1, 15)},
        {"ronflement 100 % et 10 dB, vitesse +10 %", Usure(0, 1, 10, 1.1)},
        {"ronflement 100 % et 10 dB, vitesse -10 %", Usure(0, 1, 10, 0.9)},
        {"pleurage 5 % et passe-bas 2 kHz",
         [](Conditions& c) {
             c.pleurage = 0.05;
             c.passeBas = 2000;
         }},
        {"trou de 0,5 ms et 20 dB",
         [](Conditions& c) {
             c.trou = 0.0005;
             c.rsb = 20;
         }},
        {"vitesse +10 %, passe-bas 2 kHz, 15 dB", Usure(2000, 0, 15, 1.1)},
    };
    for (const Cas& k : cas) {
        Conditions c;
        c.frequence = 22050;
        c.hautPositif = false;
        c.silenceEntre = 0.3;
        c.profil.bitsAmorce = 300;
        if (k.regler) k.regler(c);
        c.profil.bitsAmorce = 300;
        std::vector<float> e;
        std::vector<Octets> attendus = fichiers;
        if (!k.regler) {
            c.frequence = 96000;
            attendus = {fichiers[0]};
            e = OutilEmulateur(fichiers[0]);
        } else {
            e = Enregistrer(fichiers, c);
        }
        const std::vector<Octets> simples = LireSimplement(e, c.frequence);
        std::vector<Octets> lus;
        for (const FichierTrouve& t : DecoderTout(e, c.frequence)) {
            if (!t.Bon()) continue;
            lus.push_back(t.octets);
            EXPECT_NE(std::find(attendus.begin(), attendus.end(), t.octets), attendus.end())
                << k.nom << " : octet faux";
        }
        for (const Octets& f : simples)
            EXPECT_NE(std::find(lus.begin(), lus.end(), f), lus.end())
                << k.nom << " : le lecteur simple lit un fichier de " << f.size() << " octets, pas nous";
        // Every file, not only what the plain reader reads.
        EXPECT_EQ(lus.size(), attendus.size()) << k.nom;
    }
}

// The sync bit's lengths say nothing of the data's: with a sync at 0.6 of the leader and data at
// an eighth of it, every data bit is clear at the first reading, and the data's highs are measured
// as written (what --essai shows as the speed).
TEST(AutresOutils, LaDureeDesBitsVientDesDonneesPasDuSync) {
    Conditions c;
    c.profil = Amorce(8);
    c.profil.bitsAmorce = 300;
    c.profil.sync = {0.6 * c.profil.amorce.a, 300, 0.6 * c.profil.amorce.a, 300};
    Decodeur d(c.frequence);
    d.Ajouter(Enregistrer({Tableau()}, c));
    d.Terminer();
    const std::vector<FichierTrouve> t = d.Prendre();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].Bon()) << TexteDefaut(t[0]);
    EXPECT_EQ(t[0].bitsDouteux, 0);
    const double parCycle = c.frequence / kCyclesParSeconde;
    EXPECT_NEAR(t[0].profil.hautCourt, kBit0.a * parCycle, 0.1 * kBit0.a * parCycle);
    EXPECT_NEAR(t[0].profil.hautLong, kBit0.c * parCycle, 0.1 * kBit0.c * parCycle);
}

}  // namespace
}  // namespace cassette::test

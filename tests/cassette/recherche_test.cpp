// Several files in one recording, a damaged one among them, and recordings that hold no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "cassette/decodeur.h"
#include "cassette/encodeur.h"
#include "cassette/fichier_dai.h"
#include "signaux.h"

namespace cassette::test {
namespace {

constexpr double kFrequence = 44100;

TEST(Recherche, TroisFichiersSeparesParSilenceEtRonflementDontUnCoupe) {
    Conditions c;
    c.ronflement = true;
    c.silenceEntre = 2.0;
    const std::vector<Octets> fichiers = {Basic(), Binaire(), Tableau()};
    std::vector<float> e = Enregistrer(fichiers, c);

    const std::vector<FichierTrouve> propres = DecoderTout(e, kFrequence);
    ASSERT_EQ(propres.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(propres[i].Bon()) << i << " : " << TexteDefaut(propres[i]);
        EXPECT_EQ(propres[i].octets, fichiers[i]) << i;
        if (i > 0) {
            EXPECT_GT(propres[i].debut, propres[i - 1].fin) << i;
        }
    }

    // 50 ms of nothing in the middle of the second file's data block (its leader takes about
    // 2.2 s, its first two blocks a tenth of a second).
    const double coupure = (propres[1].debut + 2.6 + propres[1].fin) / 2;
    const size_t debut = static_cast<size_t>(coupure * kFrequence);
    std::fill(e.begin() + static_cast<long>(debut), e.begin() + static_cast<long>(debut + 0.05 * kFrequence), 0.0f);

    const std::vector<FichierTrouve> trouves = DecoderTout(e, kFrequence);
    ASSERT_EQ(trouves.size(), 3u);
    EXPECT_EQ(trouves[0].octets, fichiers[0]);
    EXPECT_EQ(trouves[2].octets, fichiers[2]);
    const FichierTrouve& abime = trouves[1];
    ASSERT_FALSE(abime.Bon());
    EXPECT_EQ(abime.defaut, Defaut::SignalPerdu) << TexteDefaut(abime);
    EXPECT_EQ(abime.bloc, 3) << TexteDefaut(abime);
    EXPECT_NEAR(abime.instant, coupure, 0.01) << TexteDefaut(abime);
    EXPECT_NEAR(abime.debut, propres[1].debut, 0.01);
    EXPECT_GT(abime.octet, 20u);
    EXPECT_LT(abime.octet, fichiers[1].size());
    EXPECT_EQ(TexteDefaut(abime).rfind("bloc 3 (octet ", 0), 0u) << TexteDefaut(abime);
}

TEST(Recherche, RienDansLeSilenceNiDansLaMusique) {
    std::mt19937 g(7);
    std::normal_distribution<double> souffle(0, 0.0005);
    std::vector<float> silence(static_cast<size_t>(5 * kFrequence));
    for (float& x : silence)
        x = static_cast<float>(souffle(g));
    EXPECT_TRUE(DecoderTout(silence, kFrequence).empty());

    // Chords of three notes with their harmonics, a new one every quarter of a second.
    std::uniform_int_distribution<int> note(-24, 24);
    std::vector<float> musique;
    for (int accord = 0; accord < 120; ++accord) {
        double f[3];
        for (double& x : f)
            x = 440 * std::pow(2.0, note(g) / 12.0);
        for (int i = 0; i < kFrequence / 4; ++i) {
            const double t = i / kFrequence;
            double v = 0;
            for (double x : f)
                for (int h = 1; h <= 4; ++h)
                    v += std::sin(2 * std::numbers::pi * x * h * t) / (h * 6.0);
            musique.push_back(static_cast<float>(v));
        }
    }
    EXPECT_TRUE(DecoderTout(musique, kFrequence).empty());
    // A single steady tone at the leader's pitch locks like a leader, and then nothing follows.
    std::vector<float> ton;
    for (int i = 0; i < 3 * kFrequence; ++i)
        ton.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 880 * i / kFrequence)));
    EXPECT_TRUE(DecoderTout(ton, kFrequence).empty());
}

// Leader, sync and 0x55 come by chance out of a trailer followed by hiss; whatever comes next
// breaks off anywhere. Only a known type byte makes a file of what breaks off (in silence, or
// at the recording's end).
TEST(Recherche, UnDebutSansTypeConnuQuiSInterrompNEstPasUnFichier) {
    Conditions c;
    c.profil.bitsFin = 0;
    for (double apres : {0.5, 0.0}) {
        c.profil.silence = apres * kCyclesParSeconde;
        EXPECT_TRUE(DecoderTout(Enregistrer({Octets{0x83, 0x00}}, c), kFrequence).empty()) << apres;
        const std::vector<FichierTrouve> t = DecoderTout(Enregistrer({Octets{kTypeBinaire, 0x00}}, c), kFrequence);
        ASSERT_EQ(t.size(), 1u) << apres;
        EXPECT_FALSE(t[0].Bon());
    }
}

// A clean recording far too quiet, 16-bit: the files read, or none at all, never a phantom.
TEST(Recherche, EnregistrementTresFaibleLuOuRienSansFantome) {
    const std::vector<Octets> fichiers = {Binaire(), Tableau()};
    for (float amplitude : {0.0022f, 0.0008f}) {
        Conditions c;
        c.amplitude = amplitude;
        c.hautPositif = false;
        for (const FichierTrouve& t : DecoderTout(Enregistrer(fichiers, c), kFrequence)) {
            EXPECT_TRUE(t.Bon()) << amplitude << " : " << TexteDefaut(t);
            EXPECT_NE(std::find(fichiers.begin(), fichiers.end(), t.octets), fichiers.end()) << amplitude;
        }
    }
}

// Small faults the first reading must get over by itself: a recording that starts inside the
// leader, on a high, and one-sample clicks inside the data's half-periods.
TEST(Recherche, DebutSurUnFrontEtClicsIsolesLusDesLaPremiereLecture) {
    Conditions c;
    c.hautPositif = false;
    std::vector<float> e = Enregistrer({Binaire()}, c);
    const size_t debut = std::find_if(e.begin(), e.end(), [](float x) { return x < -0.1f; }) - e.begin();
    e.erase(e.begin(), e.begin() + static_cast<long>(debut + 2000));  // well inside the leader
    std::vector<float> clics = e;
    // A sample turned over every 0.1 s from the leader's end on: a click across zero.
    for (size_t i = static_cast<size_t>(2.5 * kFrequence); i + 1 < clics.size(); i += kFrequence / 10)
        clics[i] = -clics[i];
    for (const auto* k : {&e, &clics}) {
        const std::vector<FichierTrouve> t = DecoderTout(*k, kFrequence);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_TRUE(t[0].Bon()) << TexteDefaut(t[0]);
        EXPECT_EQ(t[0].octets, Binaire());
        EXPECT_EQ(t[0].lecture, ReglagesPossibles()[0].nom);
        EXPECT_GE(t[0].debut, 0.0);
    }
}

TEST(Recherche, FautesSignaleesAvecLeurBlocEtLeurInstant) {
    Conditions c;
    const Octets bon = Binaire();

    // Cut inside the data block.
    std::vector<float> e = Enregistrer({bon}, c);
    const FichierTrouve entier = DecoderTout(e, kFrequence).at(0);
    ASSERT_TRUE(entier.Bon());
    e.resize(static_cast<size_t>((entier.debut + 2.6 + entier.fin) / 2 * kFrequence));
    std::vector<FichierTrouve> t = DecoderTout(e, kFrequence);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].defaut, Defaut::Tronque);
    EXPECT_EQ(t[0].bloc, 3);

    // A type byte above 0x32.
    Octets type = bon;
    type[0] = 0x33;
    t = DecoderTout(Enregistrer({type}, c), kFrequence);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].defaut, Defaut::TypeInconnu);
    EXPECT_EQ(t[0].bloc, 0);
    EXPECT_NE(TexteDefaut(t[0]).find("0x33"), std::string::npos) << TexteDefaut(t[0]);

    // One data byte changed, then one length byte: the checksums catch both.
    Octets donnee = bon;
    donnee[30] ^= 0x10;
    t = DecoderTout(Enregistrer({donnee, bon}, c), kFrequence);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].defaut, Defaut::ChecksumBloc);
    EXPECT_EQ(t[0].bloc, 3);
    EXPECT_EQ(t[0].octet, bon.size() - 1);
    EXPECT_TRUE(t[1].Bon());
    Octets longueur = bon;
    longueur[8] ^= 0x01;  // block 2's high length byte, caught at its checksum
    t = DecoderTout(Enregistrer({longueur}, c), kFrequence);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].defaut, Defaut::ChecksumLongueur);
    EXPECT_EQ(t[0].bloc, 2);
    EXPECT_EQ(t[0].octet, 10u);
    // The byte as the user counts it, from 1.
    EXPECT_NE(TexteDefaut(t[0]).find("bloc 2 (octet 11, à "), std::string::npos) << TexteDefaut(t[0]);

    // A dropout in the middle of a long block is reported where it is, not at the block's end.
    Conditions trou;
    trou.trou = 0.002;
    trou.rsb = 30;
    e = Enregistrer({Basic()}, trou);
    t = DecoderTout(e, kFrequence);
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].defaut, Defaut::ChecksumBloc) << TexteDefaut(t[0]);
    EXPECT_NEAR(t[0].instant, static_cast<double>(e.size() / 2) / kFrequence, 0.05) << TexteDefaut(t[0]);
}

// The half-periods of a recording as the encoder writes them, to be spoilt one by one.
std::vector<std::pair<Niveau, double>> DemiPeriodes(const Octets& f, const Profil& p) {
    std::vector<std::pair<Niveau, double>> d;
    EncoderSignal(
        f,
        [&](Niveau n, double cycles) {
            d.push_back({n, cycles});
        },
        p);
    return d;
}

// Index of the first half-period of bit `bit` (0: the most significant) of the file's byte `i`.
size_t DebutBit(const Profil& p, size_t i, int bit) {
    return 1 + 4 * (static_cast<size_t>(p.bitsAmorce) + 1 + 8) + 32 * i + 4 * static_cast<size_t>(bit);
}

TEST(Recherche, DeDeuxPolaritesQuiEchouentLeRapportVientDeCelleQuiEstAlleeLePlusLoin) {
    // Lows as long as the highs before them: each polarity reads the file, from its own halves.
    Profil p;
    for (FormeBit* b : {&p.amorce, &p.bit0, &p.bit1, &p.fin, &p.sync})
        *b = {b->a, b->a, b->c, b->c};
    p.basFinOctet = p.basFinBloc = 0;
    p.bitsAmorce = 300;
    const Octets f = Tableau();  // block 2's length bytes at 6-7, block 3's at 11-12
    auto d = DemiPeriodes(f, p);
    // One bit of block 2's length changed for the negative polarity only (its highs are the
    // lows), one bit of block 3's length for the positive one only.
    std::swap(d[DebutBit(p, 7, 7) + 1].second, d[DebutBit(p, 7, 7) + 3].second);
    std::swap(d[DebutBit(p, 12, 7)].second, d[DebutBit(p, 12, 7) + 2].second);
    for (bool positif : {true, false}) {
        Rendu rendu(kFrequence, positif, 0.7f);
        std::vector<float> e;
        for (auto [n, cycles] : d)
            rendu.Ajouter(n, cycles, e);
        rendu.Finir(e);
        const std::vector<FichierTrouve> t = DecoderTout(e, kFrequence);
        ASSERT_EQ(t.size(), 1u) << positif;
        EXPECT_EQ(t[0].defaut, Defaut::ChecksumLongueur) << TexteDefaut(t[0]);
        // The reading of the ROM's own highs reaches block 3, whichever way round they were written.
        EXPECT_EQ(t[0].bloc, 3) << TexteDefaut(t[0]);
        EXPECT_EQ(t[0].profil.hautNegatif, !positif) << TexteDefaut(t[0]);
    }
}

TEST(Recherche, UnFichierNoyeDansLeRonflementEntreDAutresEstRetrouve) {
    Conditions c;
    c.silenceEntre = 1;
    std::vector<float> e = Enregistrer({Binaire(), Tableau()}, c);
    // Hum at one and a half times the signal's level, from the end of the first file on.
    for (size_t i = static_cast<size_t>(9.5 * kFrequence); i < e.size(); ++i)
        e[i] += 1.2f * static_cast<float>(std::sin(2 * std::numbers::pi * 50 * static_cast<double>(i) / kFrequence));
    const std::vector<FichierTrouve> t = DecoderTout(e, kFrequence);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].octets, Binaire());
    EXPECT_EQ(t[0].lecture, "réglages ordinaires");
    EXPECT_TRUE(t[1].Bon()) << TexteDefaut(t[1]);
    EXPECT_EQ(t[1].octets, Tableau());
    EXPECT_NE(t[1].lecture, "réglages ordinaires");
}

TEST(Recherche, BlocsVidesLusTelsQuels) {
    // An unnamed file and an empty data block are well-formed on tape; the store decides.
    const Octets f = FichierCassette(0x30, "", {}, {1, 2, 3});
    const std::vector<FichierTrouve> t = DecoderTout(Enregistrer({f}, {}), kFrequence);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].Bon()) << TexteDefaut(t[0]);
    EXPECT_EQ(t[0].octets, f);
}

TEST(Recherche, EchantillonsNonFinisIgnores) {
    // A float file with a few broken samples in its leader.
    std::vector<float> e = Enregistrer({Tableau()}, {});
    for (size_t i : {30000u, 30001u, 50000u})
        e[i] = i % 2 ? NAN : INFINITY;
    const std::vector<FichierTrouve> t = DecoderTout(e, kFrequence);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].octets, Tableau());
}

}  // namespace
}  // namespace cassette::test

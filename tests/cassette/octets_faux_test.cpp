// Round trips where bit errors are likely: 8 and 11 kHz, the tape 4 to 8 % fast, hiss. The DAI's
// checksum is weak (two wrong bits can cancel), so a file may read with its checksums right and
// a wrong byte; none may come back as good.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "cassette/decodeur.h"
#include "cassette/fichier_dai.h"
#include "signaux.h"

namespace cassette::test {
namespace {

TEST(SansOctetFaux, AucunFichierLuJusteAvecUnOctetFaux) {
    std::mt19937 g(2026);
    std::uniform_real_distribution<double> vitesse(1.04, 1.08), rsb(10, 18);
    Profil bref;  // a short leader and trailer, to keep thousands of round trips quick
    bref.bitsAmorce = 120;
    bref.bitsFin = 8;
    bref.silence = 0.05 * kCyclesParSeconde;
    constexpr int kAllersRetours = 2000;
    int bons = 0, confirmes = 0, douteux = 0;
    for (int i = 0; i < kAllersRetours; ++i) {
        Conditions c;
        c.frequence = i % 2 ? 8000 : 11025;
        c.vitesse = vitesse(g);
        c.rsb = rsb(g);
        c.graine = g();
        c.hautPositif = g() % 2;
        c.silenceEntre = 0.05;
        c.profil = bref;
        Octets nom(1 + g() % 8), donnees(32 + g() % 96);
        for (auto& b : nom)
            b = static_cast<uint8_t>('A' + g() % 26);
        for (auto& b : donnees)
            b = static_cast<uint8_t>(g());
        const Octets f = FichierCassette(kTypeBinaire, std::string(nom.begin(), nom.end()), {0x00, 0x04}, donnees);
        for (const FichierTrouve& t : DecoderTout(Enregistrer({f}, c), c.frequence)) {
            douteux += t.defaut == Defaut::Douteux;
            if (!t.Bon()) continue;
            ++bons;
            confirmes += t.bitsDouteux > 0;
            std::ostringstream cas;
            cas << "aller-retour " << i << " : " << c.frequence << " Hz, vitesse " << c.vitesse << ", " << c.rsb
                << " dB, " << t.bitsDouteux << " bit(s) peu nets, lu avec " << t.lecture;
            EXPECT_EQ(t.octets, f) << cas.str();
        }
    }
    // Not an empty claim: most files come back, some only once a second reading agreed.
    EXPECT_GT(bons, kAllersRetours / 2) << "douteux : " << douteux;
    EXPECT_GT(confirmes, 0);
    std::cout << bons << " fichiers lus justes sur " << kAllersRetours << ", dont " << confirmes
              << " confirmés par une seconde lecture ; " << douteux << " refusés comme douteux\n";
}

}  // namespace
}  // namespace cassette::test

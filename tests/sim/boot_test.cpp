// The boot as the DAI lives it: the very loader that kestran sends, typed in and received by the
// BASIC model and run on the emulated processor.
#include <gtest/gtest.h>

#include "tests/sim/pc_scripte.h"

namespace daisim::test {
namespace {

TEST(Boot, ChaqueBuildSInstalleEtRendLeClavier) {
    for (const Build& b : Builds()) {
        SCOPED_TRACE(b.nom);
        Machine m;
        const auto boots = DeGenre<RapportBoot>(Booter(m, b));
        ASSERT_EQ(boots.size(), 1u);
        const RapportBoot& r = boots[0];
        EXPECT_TRUE(r.verifie) << r.raison;
        EXPECT_EQ(r.origine, b.origine);
        EXPECT_EQ(r.controles.size(), 13u);
        for (const Controle& c : r.controles)
            EXPECT_TRUE(c.Ok()) << c.nom;
        EXPECT_EQ(r.debordements, 0);
        EXPECT_TRUE(r.controleRendu);
        EXPECT_EQ(r.caracteresTapes, static_cast<int>(LigneBoot(b).size()));
        EXPECT_EQ(r.octetsPremierEtage, 48);
        EXPECT_NEAR(r.ecartMinFrappeMs, 54.9, 0.5);
        EXPECT_NEAR(r.ecartMinPremierEtageMs, 109.9, 0.5);
        // The line's POKE #FF06,16, then the first stage's announcement.
        EXPECT_EQ(r.emis, (std::vector<uint8_t>{16, 16}));
        EXPECT_EQ(LireMot(m, 0x029B), b.origine + 0x136);
        EXPECT_EQ(m.basic.etat, Basic::Etat::Sourd);
    }
}

TEST(Boot, UnHoteTropPressePerdDesOctets) {
    // The BASIC takes 20 ms over each typed character and 40 ms over each loop pass: a host that
    // sends faster loses bytes, and the boot does not verify.
    struct Cas {
        const char* nom;
        Cadence cadence;
    };
    for (const Cas& c : {Cas{"frappe à 5 ms", {5, 109.9}}, Cas{"premier étage à 20 ms", {54.9, 20}}}) {
        SCOPED_TRACE(c.nom);
        Machine m;
        const auto es = Booter(m, Builds()[0], c.cadence);
        const auto boots = DeGenre<RapportBoot>(es);
        EXPECT_GT(m.ligne.debordements, 0);
        EXPECT_FALSE(!boots.empty() && boots[0].verifie);
    }
}

TEST(Boot, UnOctetFauxDuChargeurSeVoit) {
    // A wrong byte in the installer's vector address: the boot returns but a check fails.
    dai::ImageChargeur image = dai::kChargeur02EC;
    image[0x031] ^= 0x01;  // low byte of the LOAD routine's address
    Machine m;
    const auto boots = DeGenre<RapportBoot>(Booter(m, Builds()[0], {}, image));
    ASSERT_EQ(boots.size(), 1u);
    EXPECT_FALSE(boots[0].verifie);
    EXPECT_NE(boots[0].raison.find("vecteur LOAD 0x02CF"), std::string::npos) << boots[0].raison;
}

TEST(Boot, UnPremierEtageQuiNeRevientPasEstBorneParLeDelai) {
    // A first stage that loops for ever without the line: CALLM is cut off at the time limit and
    // the DAI is back to waiting for a blank.
    dai::ImageChargeur image = dai::kChargeur02EC;
    image[12] = 0xC3;  // JMP 0x02F8, itself
    image[13] = 0xF8;
    image[14] = 0x02;
    Parametres p;
    p.delai = Ms(8000);
    Machine m(p);
    DeposerOctet(m, ' ');
    Taper(m, LigneBoot(Builds()[0]), 54.9);
    ASSERT_TRUE(AttendreOctet(m, 16, 1000));
    for (int i = 0; i < 48; ++i) {
        Attendre(m, 109.9);
        DeposerOctet(m, image[i]);
    }
    Attendre(m, 4000);
    const auto boots = DeGenre<RapportBoot>(PrendreEvenements(m));
    ASSERT_EQ(boots.size(), 1u);
    EXPECT_FALSE(boots[0].verifie);
    EXPECT_NE(boots[0].raison.find("délai"), std::string::npos) << boots[0].raison;
    EXPECT_EQ(m.basic.etat, Basic::Etat::Sourd);
    EXPECT_FALSE(m.appel.actif);
}

TEST(Boot, LeDaiIgnoreLaLigneAvantLeBlancEtApresLaLiberation) {
    Machine m;
    Taper(m, "POKE#FF06,65\r", 54.9);  // no blank yet: nothing runs
    Attendre(m, 100);
    EXPECT_TRUE(PrendreEvenements(m).empty());

    DeposerOctet(m, ' ');
    std::vector<uint8_t> recus;
    Taper(m, "POKE #FF06,65\r\nPOKE #296,0\r\n", 54.9, &recus);  // the line feeds after CR are dropped
    Attendre(m, 100, &recus);
    const auto lignes = DeGenre<RapportLigne>(PrendreEvenements(m));
    ASSERT_EQ(lignes.size(), 2u);
    EXPECT_TRUE(lignes[0].ok);
    EXPECT_EQ(lignes[1].texte, "POKE #296,0");
    EXPECT_TRUE(lignes[1].ok);
    EXPECT_EQ(m.basic.etat, Basic::Etat::Sourd);

    Taper(m, "POKE#FF06,66\r", 54.9, &recus);  // control given back: ignored until the next blank
    Attendre(m, 100, &recus);
    EXPECT_TRUE(PrendreEvenements(m).empty());
    EXPECT_EQ(recus, std::vector<uint8_t>{65});
}

}  // namespace
}  // namespace daisim::test

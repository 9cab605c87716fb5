// The serial interface: one received byte, bytes no faster than the line, overruns.
#include "sim/ligne.h"

#include <gtest/gtest.h>

namespace daisim {
namespace {

TEST(Ligne, LesOctetsArriventAuRythmeDeLaLigne) {
    Ligne l;
    DeposerDuPc(l, 'A', 0);
    DeposerDuPc(l, 'B', 0);  // written together; the wire brings them one character time apart
    AvancerLigne(l, kDureeCaractere - 1);
    EXPECT_EQ(Etat(l, 0) & kEtatOctetRecu, 0);
    AvancerLigne(l, kDureeCaractere);
    ASSERT_NE(Etat(l, 0) & kEtatOctetRecu, 0);
    EXPECT_EQ(PrendreRecu(l), 'A');
    EXPECT_EQ(Etat(l, 0) & kEtatOctetRecu, 0);
    EXPECT_EQ(ProchaineArrivee(l), 2 * kDureeCaractere);
    AvancerLigne(l, 2 * kDureeCaractere);
    EXPECT_EQ(PrendreRecu(l), 'B');
    EXPECT_EQ(l.debordements, 0);
}

TEST(Ligne, UnOctetNonLuEstEcraseEtCompte) {
    Ligne l;
    for (uint8_t o : {1, 2, 3})
        DeposerDuPc(l, o, 0);
    AvancerLigne(l, Ms(10));
    EXPECT_EQ(l.debordements, 2);
    EXPECT_EQ(PrendreRecu(l), 3);
}

TEST(Ligne, LEmetteurEstOccupeUnTempsDeCaractere) {
    Ligne l;
    EXPECT_NE(Etat(l, 0) & kEtatEmetteurPret, 0);
    Emettre(l, 0x10, 0);
    EXPECT_EQ(Etat(l, kDureeCaractere - 1) & kEtatEmetteurPret, 0);
    EXPECT_NE(Etat(l, kDureeCaractere) & kEtatEmetteurPret, 0);
    Emettre(l, 0x11, 0);  // written while busy: leaves right after the first
    ASSERT_EQ(l.emis.size(), 2u);
    EXPECT_EQ(l.emis[1].t, 2 * kDureeCaractere);
}

}  // namespace
}  // namespace daisim

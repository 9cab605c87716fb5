// The serial interface: one received byte, bytes no faster than the line, overruns.
#include "sim/ligne.h"

#include <gtest/gtest.h>

#include "sim/commandes.h"
#include "sim/machine.h"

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
    // With A taken, the next arrival is B's: both were deposited at 0, so B ends its crossing
    // after two character times.
    EXPECT_EQ(ProchaineArrivee(l), 2 * kDureeCaractere);
    AvancerLigne(l, 2 * kDureeCaractere);
    EXPECT_EQ(PrendreRecu(l), 'B');
    EXPECT_EQ(l.debordements, 0);
}

TEST(Ligne, UnOctetNonLuEstEcraseEtCompte) {
    Ligne l;
    for (uint8_t o : {1, 2, 3})
        DeposerDuPc(l, o, 0);
    // 10 ms is long enough for all three bytes to arrive unread: 2 overwrites 1, then 3 overwrites
    // 2, which makes two overruns and leaves 3 in the register.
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

// What the register shows for each of bytes 1..6 read as they arrive: the byte, and whether the
// overrun bit came with it.
std::vector<std::pair<int, bool>> Lus(Ligne& l) {
    // All six are deposited at time 0, so byte i arrives at i character times and the loop below
    // looks once per arrival.
    for (uint8_t o = 1; o <= 6; ++o)
        DeposerDuPc(l, o, 0);
    std::vector<std::pair<int, bool>> lus;
    for (int i = 1; i <= 6; ++i) {
        AvancerLigne(l, i * kDureeCaractere);
        // A dropped byte leaves the register empty at its step, so it adds no entry to the list.
        if ((Etat(l, 0) & kEtatOctetRecu) == 0) continue;
        // The overrun bit is read before the byte is taken, to pair it with the byte it came with.
        const bool debordement = (Etat(l, 0) & kEtatDebordement) != 0;
        lus.push_back({PrendreRecu(l), debordement});
    }
    return lus;
}

TEST(Ligne, DropEtOverrunTouchentExactementLeNiemeOctet) {
    using V = std::vector<std::pair<int, bool>>;
    struct Cas {
        const char* commande;
        V attendu;
    } cas[] = {
        {"drop 1", {{2, true}, {3, false}, {4, false}, {5, false}, {6, false}}},
        {"drop 3", {{1, false}, {2, false}, {4, true}, {5, false}, {6, false}}},
        {"overrun 3", {{1, false}, {2, false}, {3, true}, {4, false}, {5, false}, {6, false}}},
        {"drop 6", {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}}},
    };
    // A dropped byte shows up as the overrun bit on the byte after it: drop 3 gives 1, 2, then 4
    // with the bit. Drop 6 has no later byte to carry it. Overrun 3 sets the bit on 3 itself and
    // loses nothing. A new machine for each case makes bytes 1 to 6 the first arrivals on its
    // line.
    for (const Cas& c : cas) {
        Machine m;
        Appliquer(m, LireCommande(c.commande));
        EXPECT_EQ(Lus(m.ligne), c.attendu) << c.commande;
    }
}

TEST(Ligne, SansCadenceChaqueOctetArriveDesQueLeRegistreEstLibre) {
    Ligne l;
    l.sansCadence = true;
    for (uint8_t o : {1, 2, 3})
        DeposerDuPc(l, o, 0);
    for (uint8_t o : {1, 2, 3}) {
        // Time stays at 0, yet each call brings in just one byte, because the next waits until the
        // register has been read; hence no overruns.
        AvancerLigne(l, 0);
        ASSERT_NE(Etat(l, 0) & kEtatOctetRecu, 0) << int(o);
        EXPECT_EQ(PrendreRecu(l), o);
    }
    EXPECT_EQ(l.debordements, 0);
    Emettre(l, 0x10, 0);
    EXPECT_NE(Etat(l, 0) & kEtatEmetteurPret, 0);
}

// The line's next event, when a real-time driver must wake: the PC's byte reaching the register,
// the DAI's byte off the wire, whichever comes first; nothing under way, none.
TEST(Ligne, LeProchainEvenementEstLePremierDesDeuxSens) {
    Ligne l;
    EXPECT_EQ(ProchainEvenement(l), -1);
    Emettre(l, 6, 100);
    EXPECT_EQ(ProchainEvenement(l), 100 + kDureeCaractere);
    DeposerDuPc(l, 'A', 0);
    EXPECT_EQ(ProchainEvenement(l), kDureeCaractere);
    AvancerLigne(l, kDureeCaractere);
    EXPECT_EQ(ProchainEvenement(l), 100 + kDureeCaractere);
    DeposerDuPc(l, 'B', 200);
    PrendreRecu(l);
    EXPECT_EQ(ProchainEvenement(l), 100 + kDureeCaractere);  // B arrives later, at 200 + a character
    l.emis.clear();
    EXPECT_EQ(ProchainEvenement(l), 2 * kDureeCaractere);
}

}  // namespace
}  // namespace daisim

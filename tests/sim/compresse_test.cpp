// Compressed fast blocks through the whole loader on the simulated DAI at 9600 baud: each fast
// build loads them beside plain ones, and a garbled, a lost or a cut byte fails the block with
// nothing reported loaded, after which the same load passes.
#include <gtest/gtest.h>

#include <random>

#include "compression/lz_dai.h"
#include "fichierdai/checksum.h"
#include "sim/magasin.h"
#include "tests/sim/pc_scripte.h"

namespace daisim::test {
namespace {

std::vector<uint8_t> Programme(size_t n) {
    std::mt19937 g(16);
    const std::string lignes = "10 PRINT \"SCORE \";S\r20 IF V=0 THEN GOTO 900\r30 FOR I=1 TO 8:NEXT I\r";
    std::vector<uint8_t> v;
    while (v.size() < n) {
        v.insert(v.end(), lignes.begin(), lignes.end());
        v.push_back(static_cast<uint8_t>(g()));
    }
    v.resize(n);
    return v;
}

// What follows the ACK for the block sent compressed.
std::vector<uint8_t> Compresse(const std::vector<uint8_t>& d) {
    return lzdai::Trame(d, lzdai::Compresser(d), fdai::ChecksumDAI(d));
}

RapportChargement Charger(Machine& m, Service& s, int blocs) {
    s.attenteResultatMs = 1000;
    DemanderChargement(m, {"1", "JEU", blocs});
    const auto cs = DeGenre<RapportChargement>(Servir(m, s, 60000));
    EXPECT_EQ(cs.size(), 1u);
    return cs.empty() ? RapportChargement{} : cs[0];
}

void Installer(Machine& m, const Build& b) {
    const auto boots = DeGenre<RapportBoot>(Booter(m, b));
    ASSERT_EQ(boots.size(), 1u) << b.nom;
    EXPECT_TRUE(boots[0].verifie) << b.nom << " : " << boots[0].raison;
}

TEST(Compresse, ChaqueBuildChargeUnBlocCompresseEntreDeuxBlocsOrdinaires) {
    const std::vector<uint8_t> un = Texte("abc"), deux = Programme(3000), trois = Programme(40);
    for (const Build& b : BuildsRapides()) {
        SCOPED_TRACE(b.nom);
        Machine m;
        Installer(m, b);
        Service s;
        s.blocs = {Bloc(un), Compresse(deux), Bloc(trois)};
        const RapportChargement c = Charger(m, s, 3);
        EXPECT_TRUE(c.reussi) << c.erreur;
        ASSERT_EQ(c.blocs.size(), 3u);
        EXPECT_EQ(c.blocs[0].octets, un);
        EXPECT_EQ(c.blocs[1].octets, deux);
        EXPECT_EQ(c.blocs[2].octets, trois);
        for (const RapportBloc& bl : c.blocs) {
            EXPECT_TRUE(bl.reussi);
            for (const Controle& k : bl.controles)
                EXPECT_TRUE(k.Ok()) << k.nom;
        }
        EXPECT_EQ(s.resultats, (std::vector<uint8_t>{'0', '0', '0'}));
        EXPECT_EQ(s.remplissages, 0);
    }
}

// daisim's account of each streamed block: the bytes on the line against the bytes written, the
// decoder's cycles before the result, and the longest gap between polls of the serial status,
// the DAI's interrupts included.
TEST(Compresse, LeRapportDitCeQueChaqueBlocACouteAuDai) {
    const std::vector<uint8_t> plat = Programme(40), donnees = Programme(3000);
    const std::vector<uint8_t> trame = Compresse(donnees);
    for (const bool interruptions : {false, true}) {
        SCOPED_TRACE(interruptions ? "avec les interruptions" : "sans");
        Parametres p;
        p.interruption = interruptions ? Ms(0.99) : 0;
        Machine m(p);
        Installer(m, BuildsRapides()[0]);
        Service s;
        s.blocs = {Bloc(plat), trame};
        const RapportChargement c = Charger(m, s, 2);
        ASSERT_TRUE(c.reussi) << c.erreur;
        ASSERT_EQ(c.blocs.size(), 2u);
        const RapportBloc &simple = c.blocs[0], &compresse = c.blocs[1];
        // Each block with the PC's ACKs to the DAI's ENQ, request code and SI.
        EXPECT_EQ(simple.octetsLigne, static_cast<long>(3 + Bloc(plat).size()));
        EXPECT_EQ(compresse.octetsLigne, static_cast<long>(3 + trame.size()));
        // The stream lands in the block's end, then the whole block is decoded over it.
        EXPECT_GE(simple.octetsEcrits, static_cast<long>(plat.size()));
        EXPECT_LT(simple.octetsEcrits, static_cast<long>(plat.size() + 32));
        EXPECT_GE(compresse.octetsEcrits, static_cast<long>(donnees.size()));
        EXPECT_LT(compresse.octetsEcrits, static_cast<long>(donnees.size() + trame.size() + 32));
        EXPECT_GE(simple.cyclesDecodage, 0);
        EXPECT_LT(simple.cyclesDecodage, 2000);
        EXPECT_GT(compresse.cyclesDecodage, static_cast<long>(30 * donnees.size()));
        EXPECT_LT(compresse.cyclesDecodage, static_cast<long>(150 * donnees.size()));
        // One character time is 2083 cycles, and the loader's own loop far less; an interrupt of
        // 990 us is 1980 cycles on top of it.
        const long interruption = interruptions ? 1980 : 0;
        EXPECT_GT(compresse.ecartSondageMax, interruption);
        EXPECT_LT(compresse.ecartSondageMax, interruption + 1000);
    }
}

TEST(Compresse, UnOctetFausseOuPerduEchoueLeBlocPuisLaRepriseReussit) {
    const std::vector<uint8_t> donnees = Programme(2000);
    const std::vector<uint8_t> trame = Compresse(donnees);
    // The PC's bytes before the block: ACK to ENQ and to SI of LOAD, ACK to ENQ and to the code.
    constexpr size_t kAvant = 4;
    struct Cas {
        const char* nom;
        size_t octet;  // of the frame
        bool perdu;
        uint8_t resultat;
    } cas[] = {
        {"longueur du flux faussée", 4, false, plat::kResultatLongueur},
        {"octet du flux faussé", trame.size() / 3, false, plat::kResultatBlocFaux},
        {"checksum du bloc faussé", trame.size() - 1, false, plat::kResultatBlocFaux},
        {"octet du flux perdu", trame.size() / 2, true, plat::kResultatDebordement},
    };
    for (const Build& b : BuildsRapides()) {
        for (const Cas& k : cas) {
            SCOPED_TRACE(std::string(b.nom) + " " + k.nom);
            Machine m;
            Installer(m, b);
            Service s;
            std::vector<uint8_t> faussee = trame;
            if (k.perdu) {
                InjecterPerte(m.ligne, kAvant + 1 + k.octet);
            } else {
                faussee[k.octet] ^= 0x20;
            }
            s.blocs = {faussee};
            const RapportChargement c = Charger(m, s, 1);
            EXPECT_FALSE(c.reussi);
            ASSERT_EQ(c.blocs.size(), 1u);
            EXPECT_FALSE(c.blocs[0].reussi);
            EXPECT_EQ(c.blocs[0].a, 2);
            ASSERT_EQ(s.resultats.size(), 1u);
            EXPECT_EQ(s.resultats[0], k.resultat);
            s.blocs = {trame};
            const RapportChargement reprise = Charger(m, s, 1);
            EXPECT_TRUE(reprise.reussi) << reprise.erreur;
            ASSERT_EQ(reprise.blocs.size(), 1u);
            EXPECT_EQ(reprise.blocs[0].octets, donnees);
        }
    }
}

}  // namespace
}  // namespace daisim::test

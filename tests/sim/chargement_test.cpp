// The firmware's loads through the installed loader, against a scripted file service.
#include <gtest/gtest.h>

#include "sim/magasin.h"
#include "tests/sim/pc_scripte.h"

namespace daisim::test {
namespace {

// Runs firmware loads on a machine booted with the real loader, while a scripted Service plays the
// PC. A test scripts the blocks, queues a request, lets both sides exchange bytes, then compares
// the machine's RapportChargement with what the service received. The boot must be verified first,
// since a load needs the installed loader. Tests of a PC that falls silent shorten the machine's
// time limit and drive the exchange themselves.
struct Booted : ::testing::Test {
    Machine m;
    void SetUp() override {
        const auto boots = DeGenre<RapportBoot>(Booter(m, Builds()[0]));
        // A fatal failure in SetUp keeps the test body from running, so no load is tried after a
        // bad boot.
        ASSERT_EQ(boots.size(), 1u);
        ASSERT_TRUE(boots[0].verifie) << boots[0].raison;
    }
    RapportChargement Charger(Service& s, RequeteChargement r) {
        DemanderChargement(m, std::move(r));
        const auto cs = DeGenre<RapportChargement>(Servir(m, s));
        EXPECT_EQ(cs.size(), 1u);
        // A fatal assertion cannot be used in a function that returns a value, so a missing report
        // gives an empty one instead of an index past the end.
        return cs.empty() ? RapportChargement{} : cs[0];
    }
};

std::vector<uint8_t> Abc() { return Texte("abc"); }

TEST_F(Booted, UnBlocBonArriveEnMemoire) {
    Service s;
    s.blocs = {Bloc(Abc())};
    const RapportChargement c = Charger(s, {"1", "ABC", 1});
    EXPECT_TRUE(c.reussi) << c.erreur;
    // The fields travel between ENQ, SO (5, 14) and SI (15). The 3 is the length of the name that
    // follows it; the service's first request below holds the same fields without this framing.
    EXPECT_EQ(c.requete, (std::vector<uint8_t>{5, 14, 1, '1', 3, 'A', 'B', 'C', 15}));
    for (const Controle& k : c.controles)
        EXPECT_TRUE(k.Ok()) << k.nom;
    ASSERT_EQ(c.blocs.size(), 1u);
    EXPECT_TRUE(c.blocs[0].reussi);
    EXPECT_EQ(c.blocs[0].octets, Abc());
    for (const Controle& k : c.blocs[0].controles)
        EXPECT_TRUE(k.Ok()) << k.nom;
    EXPECT_TRUE(c.eot);
    // LOAD's fields, one RBLK, EOT: as the PC saw them.
    ASSERT_EQ(s.requetes.size(), 3u);
    EXPECT_EQ(s.requetes[0], (std::vector<uint8_t>{1, '1', 3, 'A', 'B', 'C'}));
    EXPECT_EQ(s.requetes[1], std::vector<uint8_t>{2});
    EXPECT_EQ(s.requetes[2], std::vector<uint8_t>{4});
    EXPECT_EQ(c.debordements, 0);
}

TEST_F(Booted, UnNomVideEnvoieLaLongueurZero) {
    Service s;
    s.blocs = {Bloc(Abc())};
    const RapportChargement c = Charger(s, {"2", "", 1});
    EXPECT_TRUE(c.reussi) << c.erreur;
    // The length byte is sent even for an empty name, and SI follows it directly.
    EXPECT_EQ(c.requete, (std::vector<uint8_t>{5, 14, 1, '2', 0, 15}));
}

TEST_F(Booted, DeuxBlocsSeSuivent) {
    // 300 is 0x012C, so both length bytes are non-zero, which the three-byte block does not
    // exercise. The values wrap at 256: index 37 gives 259, stored as 3.
    std::vector<uint8_t> grand(300);
    for (size_t i = 0; i < grand.size(); ++i)
        grand[i] = static_cast<uint8_t>(i * 7);
    Service s;
    s.blocs = {Bloc(Abc()), Bloc(grand)};
    const RapportChargement c = Charger(s, {"1", "JEU", 2});
    EXPECT_TRUE(c.reussi) << c.erreur;
    ASSERT_EQ(c.blocs.size(), 2u);
    EXPECT_EQ(c.blocs[0].octets, Abc());
    EXPECT_EQ(c.blocs[1].octets, grand);
}

TEST_F(Booted, LesBlocsFautifsEchouent) {
    // A failed block ends the load: carry clear, A = 2, nothing more asked, no EOT.
    std::vector<uint8_t> longueurFausse = Bloc(Abc());
    // A block is two length bytes, their checksum, the data, then the data's checksum; index 2 is
    // therefore the length checksum.
    longueurFausse[2] ^= 0xFF;
    std::vector<uint8_t> blocFaux = Bloc(Abc());
    blocFaux.back() ^= 0x01;
    struct Cas {
        const char* nom;
        std::vector<uint8_t> bloc;
        size_t stockes;
        size_t lusSurLaLigne;  // ACKs after ENQ and RBLK, the block's bytes read, ACK after SI
        // 1 means the checksum matched, 0 that it did not, and -1 that the load stopped before
        // reaching it.
        int checksumLongueur, checksumBloc;
    };
    // With a bad length checksum reading stops after 3 block bytes, so 2 + 3 + 1 = 6 bytes are
    // received and none stored. With a bad block checksum all 7 are read (2 length, 1 checksum, 3
    // data, 1 checksum), making 10, and the 3 data bytes are already in memory when the check
    // fails.
    for (const Cas& k : {Cas{"checksum de longueur faux", longueurFausse, 0, 2 + 3 + 1, 0, -1},
                         Cas{"refus de kestran (0 0 et checksum faux)", {0, 0, 0}, 0, 2 + 3 + 1, 0, -1},
                         Cas{"checksum de bloc faux", blocFaux, 3, 2 + 7 + 1, 1, 0}}) {
        SCOPED_TRACE(k.nom);
        Service s;
        s.blocs = {k.bloc};
        // Two blocks are asked for, so a single block in the report shows that the failure stopped
        // the load.
        const RapportChargement c = Charger(s, {"1", "ABC", 2});
        EXPECT_FALSE(c.reussi);
        ASSERT_EQ(c.blocs.size(), 1u);
        EXPECT_FALSE(c.blocs[0].reussi);
        EXPECT_EQ(c.blocs[0].a, 2);
        EXPECT_EQ(c.blocs[0].octets.size(), k.stockes);
        EXPECT_EQ(c.blocs[0].recus.size(), k.lusSurLaLigne);
        EXPECT_EQ(c.blocs[0].checksumLongueur, k.checksumLongueur);
        EXPECT_EQ(c.blocs[0].checksumBloc, k.checksumBloc);
        for (const Controle& x : c.blocs[0].controles)
            EXPECT_TRUE(x.Ok()) << x.nom;
        EXPECT_FALSE(c.eot);
        EXPECT_EQ(s.requetes.size(), 2u);  // LOAD and RBLK, closed properly
    }
}

TEST_F(Booted, UnPcQuiSArreteApresLeChecksumLaisseVoirLeBlocRecu) {
    // kestran stops on a bad block checksum before it answers SI: the call never returns, yet
    // the report shows the bytes and the failed checksum.
    m.parametres.delai = Ms(3000);
    std::vector<uint8_t> blocFaux = Bloc(Abc());
    blocFaux.back() ^= 0x01;
    Service s;
    s.blocs = {blocFaux};
    s.muetApresBloc = true;
    DemanderChargement(m, {"1", "ABC", 1});
    // The 4000 exceeds the 3000 ms limit set above, leaving time for the call to be cut off and
    // reported.
    const auto cs = DeGenre<RapportChargement>(Servir(m, s, 4000));
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_FALSE(cs[0].reussi);
    EXPECT_EQ(cs[0].erreur, "délai dépassé dans RBLK (bloc 1)");
    ASSERT_EQ(cs[0].blocs.size(), 1u);
    EXPECT_EQ(cs[0].blocs[0].octets, Abc());
    EXPECT_EQ(cs[0].blocs[0].checksumLongueur, 1);
    EXPECT_EQ(cs[0].blocs[0].checksumBloc, 0);
}

TEST_F(Booted, UnPcMuetEstBorneParLeDelai) {
    m.parametres.delai = Ms(2000);
    DemanderChargement(m, {"1", "ABC", 1});
    // No service runs here, and the wait outlasts the 2000 ms limit so that the report exists when
    // the events are taken.
    Attendre(m, 2500);  // nobody answers the ENQ
    const auto cs = DeGenre<RapportChargement>(PrendreEvenements(m));
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_FALSE(cs[0].reussi);
    EXPECT_EQ(cs[0].erreur, "délai dépassé dans LOAD");
    // The timed-out call is dropped, not left pending.
    EXPECT_FALSE(m.appel.actif);
}

// A load's limit grows with what it carries: 1000 bytes at the dialogue's pace (two characters a
// byte, 2.1 s) outlast a 1 s limit only with the per-byte allowance; a PC that goes silent in
// the middle is still cut off, one limit after its last bytes' allowance.
TEST_F(Booted, LaLimiteDUnChargementCroitAvecSesOctets) {
    std::vector<uint8_t> mille(1000);
    for (size_t i = 0; i < mille.size(); ++i)
        mille[i] = static_cast<uint8_t>(i * 13);
    m.parametres.delai = Ms(1000);
    {
        Service s;
        s.blocs = {Bloc(mille)};
        const RapportChargement c = Charger(s, {"1", "M", 1});
        EXPECT_FALSE(c.reussi);
        EXPECT_EQ(c.erreur, "délai dépassé dans RBLK (bloc 1)");
    }
    m.parametres.parOctetCharge = 2 * kDureeCaractere + Ms(1);
    {
        Service s;
        s.blocs = {Bloc(mille)};
        const RapportChargement c = Charger(s, {"1", "M", 1});
        EXPECT_TRUE(c.reussi) << c.erreur;
        // The dialogue's own time: the characters on the line, the loader's cycles a little more.
        const double parOctet = c.dureeMs / static_cast<double>(mille.size());
        EXPECT_GT(parOctet, 2 * EnMs(kDureeCaractere));
        EXPECT_LT(parOctet, 2 * EnMs(kDureeCaractere) + 0.3);
    }
    {
        Service s;
        s.blocs = {Bloc(mille)};
        s.muetApresBloc = true;  // silent once the block is out: its ACK never comes
        DemanderChargement(m, {"1", "M", 1});
        const auto cs = DeGenre<RapportChargement>(Servir(m, s, 20000));
        ASSERT_EQ(cs.size(), 1u);
        EXPECT_EQ(cs[0].erreur, "délai dépassé dans RBLK (bloc 1)");
        EXPECT_GT(cs[0].dureeMs, 3000);
        EXPECT_LT(cs[0].dureeMs, 1000 + 1010 * EnMs(m.parametres.parOctetCharge) + 100);
    }
}

// This test does without the fixture because it needs a machine that has never booted.
TEST(Chargement, SansChargeurInstalleRienNEstAppele) {
    Machine m;
    DemanderChargement(m, {"1", "ABC", 1});
    Attendre(m, 10);
    const auto cs = DeGenre<RapportChargement>(PrendreEvenements(m));
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_FALSE(cs[0].reussi);
    EXPECT_NE(cs[0].erreur.find("non installé"), std::string::npos);
}

}  // namespace
}  // namespace daisim::test

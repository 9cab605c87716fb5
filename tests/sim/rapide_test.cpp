// The fast builds of the loader on the simulated DAI: installed like the normal ones, a block
// streamed at line speed, the same results on bad checksums, and a lost byte made up by the PC's
// filler and reported as a failed block.
#include <gtest/gtest.h>

#include <cstdio>

#include "sim/magasin.h"
#include "sim/options.h"
#include "tests/sim/pc_scripte.h"

namespace daisim::test {
namespace {

std::vector<uint8_t> Motif(size_t n, int pas) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * pas + 1);
    return v;
}

RapportChargement Charger(Machine& m, Service& s, RequeteChargement r, double msMax = 30000) {
    DemanderChargement(m, std::move(r));
    const auto cs = DeGenre<RapportChargement>(Servir(m, s, msMax));
    EXPECT_EQ(cs.size(), 1u);
    return cs.empty() ? RapportChargement{} : cs[0];
}

void Installer(Machine& m, const Build& b) {
    const auto boots = DeGenre<RapportBoot>(daisim::test::Booter(m, b));
    ASSERT_EQ(boots.size(), 1u) << b.nom;
    EXPECT_TRUE(boots[0].verifie) << b.nom << " : " << boots[0].raison;
    for (const Controle& k : boots[0].controles)
        EXPECT_TRUE(k.Ok()) << b.nom << " " << k.nom;
}

TEST(Rapide, ChaqueBuildSInstalleEtChargeDeuxBlocs) {
    for (const Build& b : BuildsRapides()) {
        SCOPED_TRACE(b.nom);
        Machine m;
        Installer(m, b);
        Service s;
        const std::vector<uint8_t> un = Texte("abc"), deux = Motif(700, 7);
        s.blocs = {Bloc(un), Bloc(deux)};
        const RapportChargement c = Charger(m, s, {"1", "JEU", 2});
        EXPECT_TRUE(c.reussi) << c.erreur;
        for (const Controle& k : c.controles)
            EXPECT_TRUE(k.Ok()) << k.nom;
        ASSERT_EQ(c.blocs.size(), 2u);
        EXPECT_EQ(c.blocs[0].octets, un);
        EXPECT_EQ(c.blocs[1].octets, deux);
        for (const RapportBloc& bl : c.blocs) {
            EXPECT_TRUE(bl.reussi);
            for (const Controle& k : bl.controles)
                EXPECT_TRUE(k.Ok()) << k.nom;
        }
        EXPECT_TRUE(c.eot);
        ASSERT_EQ(s.requetes.size(), 4u);
        EXPECT_EQ(s.requetes[1], std::vector<uint8_t>{5});
        EXPECT_EQ(s.remplissages, 0);
        EXPECT_EQ(c.debordements, 0);
    }
}

TEST(Rapide, LesBlocsFautifsDonnentLesMemesResultatsQueLeBuildNormal) {
    std::vector<uint8_t> longueurFausse = Bloc(Texte("abc"));
    longueurFausse[2] ^= 0xFF;
    std::vector<uint8_t> blocFaux = Bloc(Texte("abc"));
    blocFaux.back() ^= 0x01;
    struct Cas {
        const char* nom;
        std::vector<uint8_t> bloc;
    } cas[] = {{"checksum de longueur faux", longueurFausse},
               {"refus de kestran (0 0 et checksum faux)", {0, 0, 0}},
               {"checksum de bloc faux", blocFaux}};
    Machine normal, rapide;
    Installer(normal, Builds()[1]);
    Installer(rapide, BuildsRapides()[1]);
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        Service sn, sr;
        sn.blocs = sr.blocs = {k.bloc};
        const RapportChargement n = Charger(normal, sn, {"1", "ABC", 2});
        const RapportChargement r = Charger(rapide, sr, {"1", "ABC", 2});
        ASSERT_EQ(n.blocs.size(), 1u);
        ASSERT_EQ(r.blocs.size(), 1u);
        EXPECT_FALSE(r.reussi);
        EXPECT_EQ(r.erreur, n.erreur);
        EXPECT_EQ(r.blocs[0].reussi, n.blocs[0].reussi);
        EXPECT_EQ(r.blocs[0].a, 2);
        EXPECT_EQ(r.blocs[0].octets, n.blocs[0].octets);
        EXPECT_EQ(r.blocs[0].checksumLongueur, n.blocs[0].checksumLongueur);
        EXPECT_EQ(r.blocs[0].checksumBloc, n.blocs[0].checksumBloc);
        for (const Controle& x : r.blocs[0].controles)
            EXPECT_TRUE(x.Ok()) << x.nom;
        EXPECT_EQ(sr.requetes.size(), 2u);  // LOAD and the block, each closed properly
        EXPECT_EQ(sr.remplissages, 0);
    }
}

TEST(Rapide, UnOctetPerduEstComblePuisLeBlocEchoueEtLaRepriseReussit) {
    Machine m;
    Installer(m, BuildsRapides()[0]);
    const std::vector<uint8_t> donnees = Motif(2000, 3);
    Service s;
    s.blocs = {Bloc(donnees)};
    // The PC's bytes that reach the DAI: ACK to ENQ and to SI of LOAD, ACK to ENQ and to the
    // code of the block, then the block: its 3 length bytes and 1000 data bytes, then the lost one.
    InjecterPerte(m.ligne, 2 + 2 + 3 + 1001);
    const RapportChargement c = Charger(m, s, {"1", "JEU", 1});
    EXPECT_FALSE(c.reussi);
    ASSERT_EQ(c.blocs.size(), 1u);
    EXPECT_FALSE(c.blocs[0].reussi);
    EXPECT_EQ(c.blocs[0].a, 2);
    for (const Controle& x : c.blocs[0].controles)
        EXPECT_TRUE(x.Ok()) << x.nom;
    EXPECT_EQ(s.remplissages, 1);
    EXPECT_EQ(c.debordements, 1);
    EXPECT_EQ(s.requetes.size(), 2u) << "the block's dialogue closed after the filler";

    s.blocs = {Bloc(donnees)};
    const RapportChargement reprise = Charger(m, s, {"1", "JEU", 1});
    EXPECT_TRUE(reprise.reussi) << reprise.erreur;
    ASSERT_EQ(reprise.blocs.size(), 1u);
    EXPECT_EQ(reprise.blocs[0].octets, donnees);
    EXPECT_EQ(s.remplissages, 1);
}

// The DAI tells the PC the block's fate in a result byte before SI. A lost byte fails the block
// even where the checksum still matches after it: the last data byte 0x00 lost when the sum before
// it is 0xFF (the rotation of 0xFF is 0xFF), or the overrun bit set on a byte that arrived whole.
TEST(Rapide, LeResultatDuBlocVientDuDai) {
    const std::vector<uint8_t> somme00 = {0xA9, 0x00};  // the sum is 0xFF after 0xA9
    std::vector<uint8_t> longueurFausse = Bloc(Texte("abc"));
    longueurFausse[2] ^= 0xFF;
    std::vector<uint8_t> blocFaux = Bloc(Texte("abc"));
    blocFaux.back() ^= 0x01;
    // Bytes of the PC that reach the DAI before the block's first length byte: the ACKs of LOAD's
    // ENQ and SI, of the block's ENQ and of its code.
    constexpr long kAvantBloc = 4;
    struct Cas {
        const char* nom;
        std::vector<uint8_t> bloc;
        long perte, debordement;  // arrivals, 0 for none
        uint8_t resultat;
        const char* erreur;  // the load report's
    } cas[] = {
        {"bloc sain", Bloc(Motif(300, 3)), 0, 0, plat::kResultatPasse, ""},
        {"checksum de longueur faux", longueurFausse, 0, 0, plat::kResultatLongueur,
         "bloc 1 refusé (checksum de la longueur)"},
        {"checksum de bloc faux", blocFaux, 0, 0, plat::kResultatBlocFaux, "bloc 1 refusé (checksum du bloc)"},
        {"dernier octet perdu, checksum juste", Bloc(somme00), kAvantBloc + 3 + 2, 0, plat::kResultatDebordement,
         "bloc 1 refusé (octet perdu)"},
        {"bit de débordement seul", Bloc(somme00), 0, kAvantBloc + 3 + 1, plat::kResultatDebordement,
         "bloc 1 refusé (octet perdu)"},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        Machine m;
        Installer(m, BuildsRapides()[2]);
        Service s;
        s.blocs = {k.bloc};
        if (k.perte) InjecterPerte(m.ligne, k.perte);
        if (k.debordement) InjecterDebordement(m.ligne, k.debordement);
        const RapportChargement c = Charger(m, s, {"1", "ABC", 1});
        EXPECT_EQ(s.resultats, std::vector<uint8_t>{k.resultat});
        ASSERT_EQ(c.blocs.size(), 1u);
        const bool passe = k.resultat == plat::kResultatPasse;
        EXPECT_EQ(c.blocs[0].reussi, passe);
        EXPECT_EQ(c.reussi, passe) << c.erreur;
        EXPECT_EQ(c.erreur, k.erreur);
        EXPECT_TRUE(c.blocs[0].rapide);
        EXPECT_EQ(c.blocs[0].resultat, k.resultat);
        if (!passe) {
            EXPECT_EQ(c.blocs[0].a, 2);
        }
        for (const Controle& x : c.blocs[0].controles)
            EXPECT_TRUE(x.Ok()) << x.nom;
    }
}

// A block refused at once for its length checksum: the PC goes on streaming until it has read the
// result byte, and what was already on its way (here the whole block, as from an adapter whose
// buffer the PC's flush does not reach) keeps coming. Its ACK bytes must not close the dialogue:
// the DAI would then be one ACK ahead of the PC in every dialogue after, and the load again would
// fail. Each origin's build, since the drain's jumps are relocated.
TEST(Rapide, LesOctetsDUnBlocRefuseNeFermentPasLeDialogue) {
    std::vector<uint8_t> donnees(1500);
    for (size_t i = 0; i < donnees.size(); ++i)
        donnees[i] = i % 7 == 0 ? 0x06 : static_cast<uint8_t>(i);
    std::vector<uint8_t> refuse = Bloc(donnees);
    refuse[2] ^= 0xFF;
    for (const Build& b : BuildsRapides()) {
        SCOPED_TRACE(b.nom);
        Machine m;
        Installer(m, b);
        Service s;
        s.blocs = {refuse};
        const RapportChargement c = Charger(m, s, {"1", "ABC", 1});
        EXPECT_EQ(s.resultats, std::vector<uint8_t>{plat::kResultatLongueur});
        EXPECT_EQ(c.erreur, "bloc 1 refusé (checksum de la longueur)");
        EXPECT_EQ(s.requetes.size(), 2u);

        s.blocs = {Bloc(donnees)};
        const RapportChargement reprise = Charger(m, s, {"1", "ABC", 1});
        EXPECT_TRUE(reprise.reussi) << reprise.erreur;
        ASSERT_EQ(reprise.blocs.size(), 1u);
        EXPECT_EQ(reprise.blocs[0].octets, donnees);
        EXPECT_EQ(s.requetes.size(), 5u);  // and the EOT
    }
}

// A fast loader that sends SI where its result byte goes (its CALL of the send routine poked
// out) passes the block on its own side; the report says that the PC was told nothing.
TEST(Rapide, UnSiSansResultatEstSignaleDansLeRapport) {
    constexpr uint16_t kEnvoiResultat = 0x02EC + 0x146;  // CALL 03DFh with the result in A
    Machine m;
    Installer(m, BuildsRapides()[0]);
    ASSERT_EQ(std::vector<uint8_t>(m.memoire.begin() + kEnvoiResultat, m.memoire.begin() + kEnvoiResultat + 3),
              (std::vector<uint8_t>{0xCD, 0xDF, 0x03}));
    for (int i = 0; i < 3; ++i)
        m.memoire[kEnvoiResultat + i] = 0x00;  // NOP
    Service s;
    s.blocs = {Bloc(Texte("abc"))};
    const RapportChargement c = Charger(m, s, {"1", "ABC", 1});
    EXPECT_TRUE(s.resultats.empty());
    ASSERT_EQ(c.blocs.size(), 1u);
    EXPECT_TRUE(c.blocs[0].reussi);
    EXPECT_TRUE(c.blocs[0].rapide);
    EXPECT_EQ(c.blocs[0].resultat, -1);
    EXPECT_FALSE(c.reussi);
    EXPECT_EQ(c.erreur, "bloc 1 : SI sans octet de résultat (RBLK rapide)");
}

// A DAI whose interface hands bytes over as fast as they come takes the block whole, long before
// 9600 baud would have brought it.
TEST(Rapide, SansCadenceLeBlocArriveEntierEtPlusVite) {
    const std::vector<uint8_t> donnees = Motif(10240, 5);
    Machine m;
    Installer(m, BuildsRapides()[0]);
    m.ligne.sansCadence = true;
    Service s;
    s.blocs = {Bloc(donnees)};
    const RapportChargement c = Charger(m, s, {"1", "GROS", 1});
    EXPECT_TRUE(c.reussi) << c.erreur;
    ASSERT_EQ(c.blocs.size(), 1u);
    EXPECT_EQ(c.blocs[0].octets, donnees);
    EXPECT_EQ(s.resultats, std::vector<uint8_t>{plat::kResultatPasse});
    EXPECT_EQ(c.debordements, 0);
    EXPECT_LT(c.dureeMs, 10240 * EnMs(kDureeCaractere) / 2);
}

// How long the DAI's interrupts may keep the processor while a block streams in: the largest
// length (in steps of 10 us) at which 10 KB arrive without an overrun.
TEST(Rapide, MargeDeLaBoucleDeReception) {
    const std::vector<uint8_t> donnees = Motif(10240, 5);
    auto Survit = [&](int us) {
        Machine m;  // afresh: a DAI that lost bytes may be out of step with its PC
        Installer(m, BuildsRapides()[0]);
        m.parametres.interruption = static_cast<Ns>(us) * 1000;
        Service s;
        s.blocs = {Bloc(donnees)};
        const RapportChargement c = Charger(m, s, {"1", "GROS", 1}, 60000);
        return c.debordements == 0 && c.reussi && s.remplissages == 0;
    };
    ASSERT_TRUE(Survit(0));
    int bas = 0, haut = 2000;  // survives at bas; 2000 us is two character times
    ASSERT_FALSE(Survit(haut));
    while (haut - bas > 10) {
        const int milieu = (bas + haut) / 2;
        (Survit(milieu) ? bas : haut) = milieu;
    }
    std::printf("Marge de la boucle rapide : %d us d'interruption toutes les 16 ms (%d us échoue)\n", bas, haut);
    RecordProperty("marge_us", bas);
    // The loop takes under 100 us a byte, so it can lose most of a character time.
    EXPECT_GE(bas, 800);
    EXPECT_LT(bas, 1042);
}

TEST(Rapide, OptionInterruptions) {
    const LectureOptions lues = LireOptions({"--interruptions", "500"});
    ASSERT_TRUE(lues.ok) << lues.erreur;
    EXPECT_EQ(lues.options.parametres.interruption, 500'000);
    EXPECT_EQ(LireOptions({}).options.parametres.interruption, 0);
    EXPECT_FALSE(LireOptions({"--interruptions", "-3"}).ok);
    EXPECT_FALSE(LireOptions({"--interruptions"}).ok);
}

}  // namespace
}  // namespace daisim::test

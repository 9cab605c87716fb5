// Recordings the first setting cannot read whole, and what the other settings make of them: a dull
// deck's leader, hum over one stretch, a long block spoilt near its start, a low sampling rate.
#include <gtest/gtest.h>

#include <random>

#include "cassette/decodeur.h"
#include "cassette/fichier_dai.h"
#include "cassette/reglages.h"
#include "cassette/relecture.h"
#include "signaux.h"

namespace cassette::test {
namespace {

// A binary file whose data block takes some 12 s on tape: longer than the probe of a lost leader.
Octets Long() {
    std::mt19937 g(5);
    Octets donnees(1000);
    for (auto& b : donnees)
        b = static_cast<uint8_t>(g());
    return FichierCassette(kTypeBinaire, "LONG", {0x00, 0x04}, donnees);
}

TEST(Lectures, AmorceDUnLecteurTerneAuxHautsAlternesLueEntiere) {
    // The high after the leader's longer low comes out 16 % longer than the one after its shorter
    // low: no high is within the margin of the one just before it.
    Conditions c;
    c.profil.amorce.c *= 1.16;
    const std::vector<FichierTrouve> t = DecoderTout(Enregistrer({Binaire()}, c), c.frequence);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].Bon()) << TexteDefaut(t[0]);
    EXPECT_EQ(t[0].octets, Binaire());
    EXPECT_EQ(t[0].lecture, ReglagesPossibles()[0].nom);
}

// Hum drowns one stretch of a long file: over its sync byte (the first setting sees a long leader
// and no file after it), or early in its data block (the first setting fails there). The
// high-pass reads the whole file in both, from the leader to its last byte 12 s later.
TEST(Lectures, RonflementSurUnTronconDUnLongFichierLuJusquAuBout) {
    Conditions c;
    const std::vector<float> propre = Enregistrer({Long()}, c);
    const std::vector<FichierTrouve> net = DecoderTout(propre, c.frequence);
    ASSERT_EQ(net.size(), 1u);
    ASSERT_TRUE(net[0].Bon());
    const double type = net[0].parties[0].instant, donnees = net[0].parties[3].instant;
    ASSERT_GT(net[0].fin - net[0].debut, 10.0);
    const std::string premier = ReglagesPossibles()[0].nom, passeHaut = ReglagesPossibles()[1].nom;
    struct Cas {
        const char* nom;
        double de, a;
        std::string lecture;
        bool relu;
    };
    const std::vector<Cas> cas = {
        {"sur l'octet de synchronisation", type - 0.008, type - 0.001, passeHaut, false},
        {"au début du bloc de données", donnees + 0.3, donnees + 0.5, passeHaut, true},
    };
    for (const Cas& k : cas) {
        std::vector<float> e = propre;
        Ronfler(e, c, k.de, k.a, 3);
        const std::vector<FichierTrouve> t = DecoderTout(e, c.frequence);
        ASSERT_EQ(t.size(), 1u) << k.nom;
        EXPECT_TRUE(t[0].Bon()) << k.nom << " : " << TexteDefaut(t[0]);
        EXPECT_EQ(t[0].octets, Long()) << k.nom;
        EXPECT_EQ(t[0].lecture, k.lecture) << k.nom;
        EXPECT_EQ(t[0].essais.empty(), !k.relu) << k.nom;
        EXPECT_NEAR(t[0].debut, net[0].debut, 0.05) << k.nom;
    }
}

// A tape played fast (a copy made at speed) drowned in hum after the file before it: the
// settings that filter both ways cut the bits' treble along with the hum; the high-pass alone
// leaves it.
TEST(Lectures, FichierRapideNoyeDansLeRonflementLuParLePasseHaut) {
    Conditions c;
    c.vitesse = 2.5;
    std::vector<float> e = Enregistrer({Binaire(), Tableau()}, c);
    const std::vector<FichierTrouve> net = DecoderTout(e, c.frequence);
    ASSERT_EQ(net.size(), 2u);
    Ronfler(e, c, net[0].fin + 0.1, 1e9, 3);
    const std::vector<FichierTrouve> t = DecoderTout(e, c.frequence);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].octets, Binaire());
    EXPECT_TRUE(t[1].Bon()) << TexteDefaut(t[1]);
    EXPECT_EQ(t[1].octets, Tableau());
    EXPECT_EQ(t[1].lecture, ReglagesPossibles()[1].nom);
}

// At 8 kHz a band-pass corner may fall past 0.45 of the rate: that side filters nothing, and the
// setting still reads the file.
TEST(Lectures, AHuitKilohertzLeCoinPresDeNyquistNeFiltreRien) {
    Conditions c;
    c.frequence = 8000;
    const std::vector<float> e = Enregistrer({Tableau()}, c);
    int essayes = 0;
    for (const Reglages& r : ReglagesPossibles()) {
        if (r.passeBas < 0.45 * c.frequence || r.sansDephasage) continue;
        ++essayes;
        EXPECT_FALSE(Butterworth(c.frequence, r.passeBas, false).actif) << r.nom;
        Decodeur d(c.frequence, r);
        d.Ajouter(e);
        d.Terminer();
        const std::vector<FichierTrouve> t = d.Prendre();
        ASSERT_EQ(t.size(), 1u) << r.nom;
        EXPECT_TRUE(t[0].Bon()) << r.nom << " : " << TexteDefaut(t[0]);
        EXPECT_EQ(t[0].octets, Tableau()) << r.nom;
    }
    EXPECT_GT(essayes, 0);
}

// A reading of `f` named `nom`, its parts as `etat` says: 'J' passed, 'D' passed with a doubtful
// bit in its second byte, 'F' failed; `change` alters one byte first.
FichierTrouve Lecture(const Octets& f, const std::string& nom, const std::string& etat, size_t change = SIZE_MAX) {
    const BlocsDAI b = LireBlocs(f);
    FichierTrouve t;
    t.octets = f;
    if (change != SIZE_MAX) t.octets[change] ^= 0x01;
    t.lecture = nom;
    for (int i = 0; i < kParties; ++i) {
        Partie& p = t.parties[static_cast<size_t>(i)];
        p.debut = i == 0 ? 0 : b.debut[static_cast<size_t>(i - 1)] - 3;
        p.taille = i == 0 ? 1 : b.longueur[static_cast<size_t>(i - 1)] + 4u;
        p.lue = true;
        p.juste = etat[static_cast<size_t>(i)] != 'F';
        if (etat[static_cast<size_t>(i)] == 'D') {
            p.bitsDouteux = 1;
            p.octetDouteux = static_cast<long>(p.debut) + 1;
        }
        p.instant = p.instantDouteux = 10.0 * i;
        p.instantFin = p.instant + 5;
        t.bitsDouteux += p.bitsDouteux;
        if (!p.juste && t.defaut == Defaut::Aucun) t.defaut = Defaut::ChecksumBloc;
    }
    return t;
}

// A file settled from several readings names each reading it took a part from, once, in order.
TEST(Lectures, LesReglagesQuiOntLuLesPartiesNommesChacunUneFois) {
    const Octets f = Binaire();
    struct Cas {
        std::vector<FichierTrouve> lectures;
        std::string attendu;
    };
    const std::vector<Cas> cas = {
        {{Lecture(f, "X", "JJJJ")}, "X"},
        {{Lecture(f, "X", "JJFJ"), Lecture(f, "Y", "JJJF")}, "X et Y"},
        {{Lecture(f, "X", "JFJF"), Lecture(f, "Y", "JJFJ")}, "X et Y"},
        {{Lecture(f, "X", "FJJF"), Lecture(f, "Y", "JFFJ"), Lecture(f, "Z", "JJJJ")}, "Z"},
        {{Lecture(f, "X", "JFFF"), Lecture(f, "Y", "FJFF"), Lecture(f, "Z", "FFJJ")}, "X et Y et Z"},
    };
    for (const Cas& k : cas) {
        const FichierTrouve j = Juger(k.lectures);
        EXPECT_TRUE(j.Bon()) << k.attendu << " : " << TexteDefaut(j);
        EXPECT_EQ(j.octets, f) << k.attendu;
        EXPECT_EQ(j.lecture, k.attendu);
    }
}

// A doubtful file's report names the block of its first unclear bit, or of each byte where two
// readings differ.
TEST(Lectures, LeRapportDUnFichierDouteuxNommeLeBonBloc) {
    const Octets f = Binaire();
    const BlocsDAI b = LireBlocs(f);
    const size_t entete = b.debut[1] + 1;  // a byte of block 2
    struct Cas {
        std::vector<FichierTrouve> lectures;
        std::string lieu;
    };
    const std::vector<Cas> cas = {
        {{Lecture(f, "X", "JJJD")},
         "aucune seconde lecture ne donne le fichier (premier bit peu net : bloc 3, octet " +
             std::to_string(b.debut[2] - 3 + 2) + ", à 30,0 s)"},
        {{Lecture(f, "X", "JJDJ"), Lecture(f, "Y", "JJDJ", entete)},
         "les lectures diffèrent en bloc 2, octet " + std::to_string(entete + 1) + ", à "},
    };
    for (const Cas& k : cas) {
        const FichierTrouve j = Juger(k.lectures);
        EXPECT_EQ(j.defaut, Defaut::Douteux) << TexteDefaut(j);
        EXPECT_NE(TexteDefaut(j).find(k.lieu), std::string::npos) << TexteDefaut(j) << "\n" << k.lieu;
    }
}

}  // namespace
}  // namespace cassette::test

// What several readings of one file give together: a part is kept when one reading passed it
// with every bit clear, or when two readings that passed it agree.
#include "cassette/relecture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cassette/decodeur.h"
#include "cassette/fichier_dai.h"
#include "cassette/reglages.h"
#include "cassette/tranchage.h"
#include "signaux.h"

namespace cassette::test {
namespace {

// A reading of `f` with its parts as `etat` says, from "J" (passed, clear), "D" (passed with
// doubtful bits), "F" (failed), "-" (not reached); `change` alters one byte first.
FichierTrouve Lecture(const Octets& f, const std::string& etat, size_t change = SIZE_MAX) {
    const BlocsDAI b = LireBlocs(f);
    FichierTrouve t;
    t.octets = f;
    if (change != SIZE_MAX) t.octets[change] ^= 0x01;
    t.lecture = etat;
    for (int i = 0; i < kParties; ++i) {
        Partie& p = t.parties[static_cast<size_t>(i)];
        p.debut = i == 0 ? 0 : b.debut[static_cast<size_t>(i - 1)] - 3;
        p.taille = i == 0 ? 1 : b.longueur[static_cast<size_t>(i - 1)] + 4u;
        p.lue = etat[static_cast<size_t>(i)] != '-';
        p.juste = etat[static_cast<size_t>(i)] == 'J' || etat[static_cast<size_t>(i)] == 'D';
        p.bitsDouteux = etat[static_cast<size_t>(i)] == 'D' ? 2 : 0;
        p.instant = 10.0 * i;  // s: each part 5 s long, 10 s after the one before
        p.instantFin = p.instant + 5;
        t.bitsDouteux += p.bitsDouteux;
        if (!p.juste && t.defaut == Defaut::Aucun) t.defaut = Defaut::ChecksumBloc;
    }
    if (etat.find('-') != std::string::npos) t.octets.resize(t.parties[etat.find('-')].debut);
    return t;
}

TEST(Juger, ChaquePartieVientDUneLectureNetteOuDeDeuxQuiSAccordent) {
    const Octets f = Binaire();
    const size_t donnee = LireBlocs(f).debut[2] + 5;  // a byte of block 3
    struct Cas {
        const char* nom;
        std::vector<FichierTrouve> lectures;
        Defaut attendu;
        std::vector<size_t> ecarts;
    };
    const std::vector<Cas> cas = {
        {"une lecture nette", {Lecture(f, "JJJJ")}, Defaut::Aucun, {}},
        {"une lecture aux bits peu nets, seule", {Lecture(f, "JJJD")}, Defaut::Douteux, {}},
        {"deux lectures peu nettes d'accord", {Lecture(f, "JJJD"), Lecture(f, "JDJD")}, Defaut::Aucun, {}},
        {"deux lectures peu nettes en désaccord",
         {Lecture(f, "JJJD"), Lecture(f, "JJJD", donnee)},
         Defaut::Douteux,
         {donnee}},
        {"une lecture peu nette, l'autre nette mais autre",
         {Lecture(f, "JJJD"), Lecture(f, "JJJJ", donnee)},
         Defaut::Aucun,
         {}},
        {"deux lectures, chacune fausse dans un autre bloc",
         {Lecture(f, "JFJJ"), Lecture(f, "JJJF")},
         Defaut::Aucun,
         {}},
        {"un bloc qu'aucune lecture ne passe", {Lecture(f, "JFJJ"), Lecture(f, "JFJF")}, Defaut::ChecksumBloc, {}},
        {"une lecture coupée et une peu nette", {Lecture(f, "JJ--"), Lecture(f, "JJJD")}, Defaut::Douteux, {}},
        // The type byte has no checksum: two readings fooled alike by hiss must not outvote a third.
        {"deux lectures peu nettes d'accord, une troisième autre",
         {Lecture(f, "DJJJ", 0), Lecture(f, "DJJJ", 0), Lecture(f, "DJJJ")},
         Defaut::Douteux,
         {0}},
    };
    // Two readings of the unfiltered signal see the same edges: their agreeing confirms nothing,
    // while a filtered one agreeing with either does.
    const auto nommee = [&](const char* etat, const Reglages& r) {
        FichierTrouve t = Lecture(f, etat);
        t.lecture = r.nom;
        return t;
    };
    const std::vector<Reglages>& r = ReglagesPossibles();
    const Reglages& filtres = *std::find_if(r.begin(), r.end(), [](const Reglages& x) { return x.passeBas > 0; });
    for (const Reglages& brut : r) {
        if (brut.passeHaut > 0 || brut.passeBas > 0 || &brut == &r[0]) continue;
        EXPECT_EQ(Juger({nommee("JJJD", r[0]), nommee("JDJD", brut)}).defaut, Defaut::Douteux) << brut.nom;
        EXPECT_EQ(Juger({nommee("JJJD", brut), nommee("JDJD", filtres)}).defaut, Defaut::Aucun) << brut.nom;
    }
    for (const Cas& k : cas) {
        const FichierTrouve j = Juger(k.lectures);
        EXPECT_EQ(j.defaut, k.attendu) << k.nom << " : " << TexteDefaut(j);
        EXPECT_EQ(j.ecarts, k.ecarts) << k.nom;
        if (k.ecarts == std::vector<size_t>{donnee}) {
            // Where the readings differ, by block, byte and time: block 3 spans 30 to 35 s.
            const std::string ou = "bloc 3, octet " + std::to_string(donnee + 1) + ", à 30,1 s";
            EXPECT_NE(TexteDefaut(j).find(ou), std::string::npos) << TexteDefaut(j);
        }
        // A clear reading stands on its own, even against an unclear one.
        if (j.Bon()) {
            EXPECT_EQ(j.octets, k.lectures.back().bitsDouteux == 0 ? k.lectures.back().octets : f) << k.nom;
        }
    }
}

}  // namespace
}  // namespace cassette::test

namespace cassette::test {
namespace {

// A live capture keeps only the samples from a little before the current file's leader.
class SourceDepuis : public SourceMemoire {
public:
    SourceDepuis(std::span<const float> e, int64_t debut) : SourceMemoire(e), debut(debut) {}
    long Lire(int64_t position, std::span<float> sortie) override {
        return position < debut ? -1 : SourceMemoire::Lire(position, sortie);
    }

private:
    int64_t debut;
};

TEST(Relire, UneSourceQuiNaPasCeQuiPrecedeLeFichierSuffit) {
    Conditions c;
    c.trou = 0.003;  // a file no setting reads: every one of them is tried
    const std::vector<float> e = Enregistrer({Binaire()}, c);
    std::vector<FichierTrouve> t = DecoderTout(e, c.frequence);
    ASSERT_EQ(t.size(), 1u);
    ASSERT_FALSE(t[0].Bon());
    std::vector<FichierTrouve> premiers = {t[0]};
    premiers[0].essais.clear();
    SourceDepuis source(e, std::llround((t[0].debut - 0.2) * c.frequence));
    EXPECT_TRUE(Relire(premiers, source, c.frequence, static_cast<int64_t>(e.size())));
    EXPECT_EQ(premiers[0].essais.size(), ReglagesPossibles().size() - 1);
}

}  // namespace
}  // namespace cassette::test

namespace cassette::test {
namespace {

// A setting that cannot read a clean recording can only ever confirm nothing: each one, filtering
// as its re-reads do, reads a clean file with every bit clear (a two-pole high-pass at 1 kHz
// rings past zero in the data's long half-periods, and read nothing).
TEST(Relire, ChaqueReglageLitUnEnregistrementPropre) {
    Conditions c;
    c.hautPositif = false;
    const std::vector<float> propre = Enregistrer({Tableau()}, c);
    for (const Reglages& r : ReglagesPossibles()) {
        std::vector<float> e = propre;
        Reglages tranchage = r;
        if (r.sansDephasage) {
            FiltrerSansDephasage(e, c.frequence, r);
            tranchage.passeHaut = tranchage.passeBas = 0;
        }
        Decodeur d(c.frequence, tranchage);
        d.Ajouter(e);
        d.Terminer();
        const std::vector<FichierTrouve> t = d.Prendre();
        ASSERT_EQ(t.size(), 1u) << r.nom;
        EXPECT_TRUE(t[0].Bon()) << r.nom << " : " << TexteDefaut(t[0]);
        EXPECT_EQ(t[0].bitsDouteux, 0) << r.nom;
        EXPECT_EQ(t[0].octets, Tableau()) << r.nom;
    }
}

// A dull head makes the short highs run into the long ones; lifting the treble back gives each
// bit its clear lengths again. Against the same band-pass without the lift: every file read, and
// fewer unclear bits.
TEST(Relire, AiguesRelevesContreUneTeteEmoussee) {
    Conditions c;
    c.hautPositif = false;
    c.passeBas = 1200;
    c.rsb = 20;
    const std::vector<Octets> fichiers = {Binaire(), Tableau()};
    const std::vector<float> enregistrement = Enregistrer(fichiers, c);
    for (const Reglages& r : ReglagesPossibles()) {
        if (r.aigus <= 0) continue;
        int douteux[2] = {0, 0};
        for (bool releve : {true, false}) {
            std::vector<float> e = enregistrement;
            Reglages f = r;
            if (!releve) f.aigus = 0;
            FiltrerSansDephasage(e, c.frequence, f);
            f.passeHaut = f.passeBas = 0;
            Decodeur d(c.frequence, f);
            d.Ajouter(e);
            d.Terminer();
            int lus = 0;
            for (const FichierTrouve& t : d.Prendre()) {
                lus += t.Bon() && std::find(fichiers.begin(), fichiers.end(), t.octets) != fichiers.end();
                douteux[releve] += t.bitsDouteux;
            }
            if (releve) {
                EXPECT_EQ(lus, 2) << r.nom;
            }
        }
        EXPECT_LT(douteux[1], douteux[0])
            << r.nom << " : " << douteux[1] << " bits peu nets, " << douteux[0] << " sans relever les aigus";
    }
}

}  // namespace
}  // namespace cassette::test

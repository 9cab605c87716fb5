// Encoded, spoiled as a recording would be, decoded: every case gives back the original bytes.
#include <gtest/gtest.h>

#include <sstream>

#include "cassette/canaux.h"
#include "cassette/decodeur.h"
#include "cassette/fichier_dai.h"
#include "signaux.h"

namespace cassette::test {
namespace {

// The name only labels failure messages. The 20 grid cases share one, so the message built in the
// loop adds rate, depth and polarity to tell them apart.
struct Cas {
    const char* nom;
    Conditions c;
};

// Starts from the default Conditions and lets `modifier` change them, so a case lists only what
// sets it apart.
Conditions Avec(auto modifier) {
    Conditions c;
    modifier(c);
    return c;
}

// The energies must be added first, since IndexCanal picks the strongest channel from them.
// Enregistrer puts the signal first in each stereo pair and silence or noise second, so a wrong
// choice would hand DecoderTout a channel without the files.
std::vector<FichierTrouve> Decoder(const std::vector<float>& e, const Conditions& c) {
    Energies energies;
    energies.Ajouter(e, c.canaux);
    std::vector<float> mono;
    ExtraireCanal(e, c.canaux, IndexCanal(Canal::PlusFort, c.canaux, energies), mono);
    return DecoderTout(mono, c.frequence);
}

TEST(AllerRetour, LesTroisGenresDansToutesLesConditions) {
    std::vector<Cas> cas;
    // Five rates, two depths and two polarities make 20 cases, with every other condition left at
    // its default.
    for (double f : {11025.0, 22050.0, 44100.0, 48000.0, 96000.0})
        for (int bits : {8, 16})
            for (bool positif : {true, false})
                cas.push_back({"fréquence, profondeur, polarité", Avec([&](Conditions& c) {
                                   c.frequence = f;
                                   c.bits = bits;
                                   c.hautPositif = positif;
                               })});
    const std::vector<Cas> autres = {
        {"stéréo, autre canal muet", Avec([](Conditions& c) { c.canaux = 2; })},
        {"stéréo, autre canal bruité, 8 bits, 22050 Hz", Avec([](Conditions& c) {
             c.canaux = 2;
             c.bruitAutreCanal = true;
             c.bits = 8;
             c.frequence = 22050;
         })},
        {"décalage continu", Avec([](Conditions& c) {
             // Swings within ±0.5 moved up by 0.3 reach at most 0.8, so the offset does not push
             // the signal past full scale.
             c.amplitude = 0.5f;
             c.decalage = 0.3f;
         })},
        {"décalage négatif, 8 bits, 11025 Hz", Avec([](Conditions& c) {
             // The offset is as large as the amplitude: swings within ±0.4 land between -0.8 and
             // 0, so a decoder that took zero as the middle of the signal would see no crossings.
             c.amplitude = 0.4f;
             c.decalage = -0.4f;
             c.bits = 8;
             c.frequence = 11025;
         })},
        {"amplitude 5 %", Avec([](Conditions& c) { c.amplitude = 0.05f; })},
        {"amplitude 5 %, 8 bits", Avec([](Conditions& c) {
             // At 8 bits one step is 1/128, so an amplitude of 0.05 is 6.4 steps and rounds to 6.
             // The whole waveform lives on about a dozen levels.
             c.amplitude = 0.05f;
             c.bits = 8;
         })},
        {"amplitude 100 %", Avec([](Conditions& c) { c.amplitude = 1.0f; })},
        {"bruit blanc à 20 dB", Avec([](Conditions& c) { c.rsb = 20; })},
        {"bruit blanc à 20 dB, 11025 Hz, inversé", Avec([](Conditions& c) {
             c.rsb = 20;
             c.frequence = 11025;
             c.hautPositif = false;
         })},
        {"bruit blanc à 20 dB, amplitude 5 %", Avec([](Conditions& c) {
             // The noise is scaled to the amplitude: 20 dB below 0.05 is a standard deviation of
             // 0.005, the same ratio as in the louder cases.
             c.rsb = 20;
             c.amplitude = 0.05f;
         })},
        {"vitesse -10 %", Avec([](Conditions& c) { c.vitesse = 0.9; })},
        {"vitesse +10 %", Avec([](Conditions& c) { c.vitesse = 1.1; })},
        {"vitesse +10 %, 11025 Hz", Avec([](Conditions& c) {
             // Durations are divided by the speed, so 1.1 leaves each half-period about 9 % fewer
             // samples, at a rate that gives few to begin with.
             c.vitesse = 1.1;
             c.frequence = 11025;
         })},
        {"vitesse -10 %, 11025 Hz, bruit", Avec([](Conditions& c) {
             c.vitesse = 0.9;
             c.frequence = 11025;
             c.rsb = 20;
         })},
        {"aigus perdus au-dessus de 3 kHz, couplage à 40 Hz", Avec([](Conditions& c) { c.passeBas = 3000; })},
        {"aigus perdus au-dessus de 2 kHz, 11025 Hz, bruit", Avec([](Conditions& c) {
             // The low-pass runs before the noise is added, so the hiss stays at full bandwidth
             // while the signal's edges are rounded.
             c.passeBas = 2000;
             c.frequence = 11025;
             c.rsb = 20;
         })},
        {"dérive lente de 5 %", Avec([](Conditions& c) { c.derive = 0.05; })},
        {"dérive lente de -5 %, 22050 Hz", Avec([](Conditions& c) {
             // The speed slides from 1 at the start to 0.95 at the end, across all three files and
             // their silences, so no two files play at quite the same speed.
             c.derive = -0.05;
             c.frequence = 22050;
         })},
    };
    cas.insert(cas.end(), autres.begin(), autres.end());

    // All three files go into one recording, so each case also checks that they are found apart
    // and in order.
    const std::vector<Octets> fichiers = {Basic(), Binaire(), Tableau()};
    for (const Cas& k : cas) {
        std::ostringstream nom;
        nom << k.nom << " (" << k.c.frequence << " Hz, " << k.c.bits << " bits, "
            << (k.c.hautPositif ? "haut positif" : "haut négatif") << ")";
        const std::vector<FichierTrouve> trouves = Decoder(Enregistrer(fichiers, k.c), k.c);
        // Must stay an ASSERT: the loop below indexes `trouves` by the files' count. It also ends
        // the test at the first case with a wrong count.
        ASSERT_EQ(trouves.size(), fichiers.size()) << nom.str();
        for (size_t i = 0; i < fichiers.size(); ++i) {
            EXPECT_TRUE(trouves[i].Bon()) << nom.str() << ", fichier " << i + 1 << " : " << TexteDefaut(trouves[i]);
            EXPECT_EQ(trouves[i].octets, fichiers[i]) << nom.str() << ", fichier " << i + 1;
        }
    }
}

// Every half-period times `f`, the byte-end lows included.
Profil Comprime(double f) {
    // Scales all five shapes alike, so the ratios between leader, sync and data stay as they were
    // and only the absolute speed changes.
    Profil p;
    for (FormeBit* b : {&p.amorce, &p.bit0, &p.bit1, &p.fin, &p.sync})
        *b = {b->a * f, b->b * f, b->c * f, b->d * f};
    p.basFinOctet *= f;
    p.basFinBloc *= f;
    return p;
}

// The leader's half-periods times `f`, the data's as they are.
Profil Amorce(double f) {
    Profil p;
    // Data and sync keep their lengths, so a factor of 2 halves the ratio of the data's highs to
    // the leader's, and 0.5 doubles it.
    p.amorce = {p.amorce.a * f, p.amorce.b * f, p.amorce.c * f, p.amorce.d * f};
    return p;
}

// Each low `f` times the high before it.
Profil Bas(double f) {
    Profil p;
    for (FormeBit* b : {&p.amorce, &p.bit0, &p.bit1, &p.fin, &p.sync})
        *b = {b->a, b->a * f, b->c, b->c * f};
    // The extra lows at byte and block ends would break the fixed ratio of low to high, so they
    // are dropped.
    p.basFinOctet = p.basFinBloc = 0;
    return p;
}

// Other tools' timings: only what the ROM relies on holds in all of them.
TEST(AllerRetour, ProfilsDAutresOutilsDansLesDeuxPolaritesEtDegrades) {
    // The defaults let most profiles give only a name and timings. The strongly shortened ones
    // raise the rate as well.
    struct Profile {
        const char* nom;
        Profil p;
        double frequence = 44100;
        int bits = 16;
    };
    Profile syncCourt{"sync plus court que l'amorce", Amorce(1.6)};
    // Set after Amorce has stretched the leader by 1.6, which leaves the sync alone. The four
    // values are high, low, high, low, like the other shapes.
    syncCourt.p.sync = {600, 600, 370, 300};
    Profile syncLong{"sync bien plus long que l'amorce", {}};
    syncLong.p.sync = {2000, 2000, 567, 425};
    // The higher rates only partly make up for the shorter timings: ×0.25 at 96 kHz leaves 0.25 ×
    // 96000 / 44100, about 0.54 of the nominal samples per half-period, and ×0.1 at 192 kHz about
    // 0.44.
    const std::vector<Profile> profils = {
        {"nominal", {}},
        {"tout ×0,25 à 96 kHz", Comprime(0.25), 96000},
        {"tout ×0,1 à 192 kHz", Comprime(0.1), 192000},
        {"hauts de données ×0,5 de ceux de l'amorce", Amorce(2)},
        {"hauts de données ×0,1 de ceux de l'amorce", Amorce(10)},
        {"hauts de données ×2 de ceux de l'amorce", Amorce(0.5)},
        {"bas ×0,3 des hauts", Bas(0.3)},
        {"bas ×3 des hauts", Bas(3)},
        syncCourt,
        syncLong,
        {"8 bits non signés à 192 kHz", {}, 192000, 8},
    };
    struct Degradation {
        const char* nom;
        // A plain function pointer is enough as long as the lambdas in the table capture nothing.
        void (*appliquer)(Conditions&);
    };
    const Degradation degradations[] = {
        {"propre", [](Conditions&) {}},
        {"bruit à 20 dB", [](Conditions& c) { c.rsb = 20; }},
        {"ronflement à 50 Hz à 50 %", [](Conditions& c) { c.ronflement50 = 0.5; }},
        {"vitesse +10 %", [](Conditions& c) { c.vitesse = 1.1; }},
        {"vitesse -10 %, décalage continu",
         [](Conditions& c) {
             c.vitesse = 0.9;
             c.decalage = 0.2f;
         }},
        {"pleurage de 2 % à 4 Hz", [](Conditions& c) { c.pleurage = 0.02; }},
    };
    const Octets fichier = Tableau();
    for (const Profile& p : profils)
        for (const Degradation& d : degradations)
            for (bool positif : {true, false}) {
                // Fresh conditions for each of the 11 × 6 × 2 = 132 combinations, so no
                // degradation carries over into the next.
                Conditions c;
                c.profil = p.p;
                // Comes after the profile is copied, which would otherwise overwrite it.
                c.profil.bitsAmorce = 200;
                c.frequence = p.frequence;
                c.bits = p.bits;
                c.hautPositif = positif;
                c.silenceEntre = 0.2;
                d.appliquer(c);
                const std::string nom =
                    std::string(p.nom) + ", " + d.nom + (positif ? ", haut positif" : ", haut négatif");
                const std::vector<FichierTrouve> t = DecoderTout(Enregistrer({fichier}, c), c.frequence);
                EXPECT_EQ(t.size(), 1u) << nom;
                // Guards `t[0]` below, yet lets the remaining combinations run, unlike an ASSERT.
                if (t.size() != 1) continue;
                EXPECT_TRUE(t[0].Bon()) << nom << " : " << TexteDefaut(t[0]);
                EXPECT_EQ(t[0].octets, fichier) << nom;
                // Lows in the same ratio to the highs in every bit read as well the other way round.
                const FormeBit& a = c.profil.amorce;
                if (a.b / a.a != a.d / a.c) {
                    // `hautNegatif` is the polarity the decoder settled on, so it must be the
                    // opposite of the `positif` used to render the signal.
                    EXPECT_EQ(t[0].profil.hautNegatif, !positif) << nom;
                }
            }
}

}  // namespace
}  // namespace cassette::test

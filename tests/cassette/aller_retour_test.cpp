// Encoded, spoiled as a recording would be, decoded: every case gives back the original bytes.
#include <gtest/gtest.h>

#include <sstream>

#include "cassette/canaux.h"
#include "cassette/decodeur.h"
#include "cassette/fichier_dai.h"
#include "signaux.h"

namespace cassette::test {
namespace {

struct Cas {
    const char* nom;
    Conditions c;
};

Conditions Avec(auto modifier) {
    Conditions c;
    modifier(c);
    return c;
}

std::vector<FichierTrouve> Decoder(const std::vector<float>& e, const Conditions& c) {
    Energies energies;
    energies.Ajouter(e, c.canaux);
    std::vector<float> mono;
    ExtraireCanal(e, c.canaux, IndexCanal(Canal::PlusFort, c.canaux, energies), mono);
    return DecoderTout(mono, c.frequence);
}

TEST(AllerRetour, LesTroisGenresDansToutesLesConditions) {
    std::vector<Cas> cas;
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
             c.amplitude = 0.5f;
             c.decalage = 0.3f;
         })},
        {"décalage négatif, 8 bits, 11025 Hz", Avec([](Conditions& c) {
             c.amplitude = 0.4f;
             c.decalage = -0.4f;
             c.bits = 8;
             c.frequence = 11025;
         })},
        {"amplitude 5 %", Avec([](Conditions& c) { c.amplitude = 0.05f; })},
        {"amplitude 5 %, 8 bits", Avec([](Conditions& c) {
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
             c.rsb = 20;
             c.amplitude = 0.05f;
         })},
        {"vitesse -10 %", Avec([](Conditions& c) { c.vitesse = 0.9; })},
        {"vitesse +10 %", Avec([](Conditions& c) { c.vitesse = 1.1; })},
        {"vitesse +10 %, 11025 Hz", Avec([](Conditions& c) {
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
             c.passeBas = 2000;
             c.frequence = 11025;
             c.rsb = 20;
         })},
        {"dérive lente de 5 %", Avec([](Conditions& c) { c.derive = 0.05; })},
        {"dérive lente de -5 %, 22050 Hz", Avec([](Conditions& c) {
             c.derive = -0.05;
             c.frequence = 22050;
         })},
    };
    cas.insert(cas.end(), autres.begin(), autres.end());

    const std::vector<Octets> fichiers = {Basic(), Binaire(), Tableau()};
    for (const Cas& k : cas) {
        std::ostringstream nom;
        nom << k.nom << " (" << k.c.frequence << " Hz, " << k.c.bits << " bits, "
            << (k.c.hautPositif ? "haut positif" : "haut négatif") << ")";
        const std::vector<FichierTrouve> trouves = Decoder(Enregistrer(fichiers, k.c), k.c);
        ASSERT_EQ(trouves.size(), fichiers.size()) << nom.str();
        for (size_t i = 0; i < fichiers.size(); ++i) {
            EXPECT_TRUE(trouves[i].Bon()) << nom.str() << ", fichier " << i + 1 << " : " << TexteDefaut(trouves[i]);
            EXPECT_EQ(trouves[i].octets, fichiers[i]) << nom.str() << ", fichier " << i + 1;
        }
    }
}

}  // namespace
}  // namespace cassette::test

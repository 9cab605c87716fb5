#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/annotateur_ligne.h"

namespace {

using plat::Sens;

struct Cas {
    Sens sens;
    uint8_t octet;
    std::string texte;
    bool fin = false;
};
constexpr Sens R = Sens::Recu;
constexpr Sens E = Sens::Envoye;

void Verifier(const std::vector<Cas>& suite) {
    plat::AnnotateurLigne a;
    for (size_t i = 0; i < suite.size(); ++i) {
        const Cas& c = suite[i];
        const plat::Annotation n = plat::Annoter(a, c.sens, c.octet);
        EXPECT_EQ(n.texte, c.texte) << "octet " << i;
        EXPECT_EQ(n.finDialogue, c.fin) << "octet " << i;
        EXPECT_EQ(n.sens, c.sens == R ? "DAI->PC" : "PC->DAI") << "octet " << i;
    }
}

// One load: its name and its block hold bytes equal to the control bytes, which must not be
// taken for them.
TEST(Annotateur, ChargementLoadRblkEot) {
    Verifier({
        {R, 0x41, ""},  // noise before the first dialogue
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 1, "LOAD"},
        {R, '2', "type"},
        {R, 3, "longueur du nom"},
        {R, 0x0F, "nom"},
        {R, 0x05, "nom"},
        {R, 'A', "nom"},
        {R, 15, "SI"},
        {E, 6, "ACK", true},

        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 2, "RBLK"},
        {E, 6, "ACK"},
        {R, 6, "ACK"},
        {E, 0x00, "longueur (octet fort)"},
        {R, 6, "ACK"},
        {E, 0x02, "longueur (octet faible)"},
        {R, 6, "ACK"},
        {E, 0x04, "somme de la longueur"},
        {R, 6, "ACK"},
        {E, 0x0F, "donnée"},
        {R, 6, "ACK"},
        {E, 0x06, "donnée"},
        {R, 6, "ACK"},
        {E, 0x33, "somme du bloc"},
        {R, 15, "SI"},
        {E, 6, "ACK", true},

        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 4, "EOT"},
        {R, 15, "SI"},
        {E, 6, "ACK", true},
    });
}

// The fast loader's block: the PC's bytes go back to back and are marked as streamed; after the
// block, the PC's filler for a DAI that lost bytes.
TEST(Annotateur, BlocRapideEtRemplissage) {
    Verifier({
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 5, "RBLK rapide"},
        {E, 6, "ACK"},
        {E, 0x00, "flux : longueur (octet fort)"},
        {E, 0x02, "flux : longueur (octet faible)"},
        {E, 0x04, "flux : somme de la longueur"},
        {E, 0x06, "flux : donnée"},
        {E, 0x0F, "flux : donnée"},
        {E, 0x33, "flux : somme du bloc"},
        {E, 0x00, "remplissage"},
        {E, 0x00, "remplissage"},
        {R, 15, "SI"},
        {E, 6, "ACK", true},
        // The next normal block is named as before.
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 2, "RBLK"},
        {E, 6, "ACK"},
        {R, 6, "ACK"},
        {E, 0x00, "longueur (octet fort)"},
    });
}

TEST(Annotateur, DialoguesInterrompus) {
    Verifier({
        // A name of length 0 goes straight to SI.
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 1, "LOAD"},
        {R, '0', "type"},
        {R, 0, "longueur du nom"},
        {R, 15, "SI"},
        {E, 6, "ACK", true},
        // Something else than SO after the PC's ACK: the next ENQ opens afresh.
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 0x0F, "inattendu (SO attendu)"},
        {R, 6, ""},
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 3, "code inconnu"},
        {R, 0x77, ""},
        {R, 15, "SI"},
        // Escape at SI: no ACK, the DAI's next ENQ is one.
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 2, "RBLK"},
        {E, 6, "ACK"},
        {R, 6, "ACK"},
        {E, 0x00, "longueur (octet fort)"},
        {R, 15, "SI"},
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        // The PC's bytes outside a dialogue (a boot) mean nothing.
        {E, 5, ""},
        {E, 6, ""},
        {R, 6, ""},
    });
}

}  // namespace

namespace {

// A SAVE: the name of WOPEN, then the DAI's own streamed block, whose data bytes equal control
// bytes, and the PC's result byte; then WCLOSE.
TEST(Annotateur, SauvegardeWopenWblkWclose) {
    Verifier({
        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 6, "WOPEN"},
        {R, 0x30, "type"},
        {R, 1, "longueur du nom"},
        {R, 'P', "nom"},
        {R, 0x2C, "somme des champs"},
        {E, '0', "résultat : accepté"},
        {R, 15, "SI"},
        {E, 6, "ACK", true},

        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 7, "WBLK"},
        {E, 6, "ACK"},
        {R, 0x00, "écriture : longueur (octet fort)"},
        {R, 0x02, "écriture : longueur (octet faible)"},
        {R, 0x5D, "écriture : somme de la longueur"},
        {R, 0x0F, "écriture : donnée"},
        {R, 0x05, "écriture : donnée"},
        {R, 0x6F, "écriture : somme du bloc"},
        {E, '0', "résultat : bloc reçu"},
        {R, 15, "SI"},
        {E, 6, "ACK", true},

        {R, 5, "ENQ"},
        {E, 6, "ACK"},
        {R, 14, "SO"},
        {R, 8, "WCLOSE"},
        {E, '4', "résultat : refusé"},
        {R, 15, "SI"},
        {E, 6, "ACK", true},
    });
}

}  // namespace

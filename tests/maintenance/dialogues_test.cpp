// tombril's insertion and deletion dialogues.
#include "maintenance/dialogues.h"

#include "base/cp437.h"
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

// Runs tombril's two dialogues against scripted keystrokes and checks what they leave in the TOC
// file and on the screen. A helper queues all the keys on the fake keyboard first, then runs the
// dialogue, which reads its answers from that queue; each answer ends with a carriage return. The
// tests then read back the header, single records or the raw file, and compare the screen text in
// code page 437.
class Dialogues : public EssaiCatalogue {
protected:
    void Ajout(const std::string& touches) {
        doubles_->clavier.Taper(touches);
        tom::DialogueAjout();
    }
    void Suppression(const std::string& touches) {
        doubles_->clavier.Taper(touches);
        tom::DialogueSuppression();
    }
};

TEST_F(Dialogues, AjoutGardeLeNomTelQueLaSaisieLeLit) {
    // Sixty L then ten x: the stored name must keep just the L part, while LgNom still reports the
    // typed length of 70.
    const std::string long70 = std::string(60, 'L') + std::string(10, 'x');
    const struct {
        std::string tape;
        std::string nom;
        int lgNom;
    } cas[] = {
        {"  AB", "AB", 2},
        {"\"  AB\"", "  AB", 4},
        {long70, std::string(60, 'L'), 70},
    };
    ASSERT_TRUE(cat::CreerTOCVierge());
    // A blank catalogue gives its first entry record 2, so the three cases land in records 2, 3
    // and 4.
    int n = 2;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.tape);
        Ajout(c.tape + "\r7\r-3\r");
        const cat::EnregTOC e = EntreeLue(n++);
        EXPECT_EQ(e.NomFichier, cat::NomSur60(c.nom));
        EXPECT_EQ(e.LgNom, c.lgNom);
        EXPECT_EQ(e.TypF, 7);
        EXPECT_EQ(e.Index, -3);
    }
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{5, 2, 4, 4, 3}));
}

TEST_F(Dialogues, AjoutPoseTroisQuestionsEtRienDAutre) {
    // The letter t is no number, so the type question is asked again and takes the 1; the 5 then
    // answers the index.
    Ajout("X\rt\r1\r5\r");
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{3, 2, 2, 2, 1}));
    EXPECT_EQ(Ecran().substr(0, Ecran().find("\n\n")),
              plat::Cp437("Nom de fichier à insérer? X\nType de fichier? t\nRedo from start\nType de fichier? 1\n"
                          "Index du nom de fichier DOS? 5"));
}

TEST_F(Dialogues, RetraitPrendLaPremiereCorrespondanceDepuisLeCurseur) {
    struct Cas {
        const char* nom;
        std::string tape;
        int retire;  // -1: nothing removed
    };
    const Cas cas[] = {
        {"prefix AB removes ABC under the cursor", "AB\r1\r", 2},
        {"empty name removes the first of the type", "\r2\r", 4},
        {"a type no entry has", "\r9\r", -1},
        {"name with leading blanks between quotes", "\" X\"\r1\r", 5},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Newly installed doubles for each case; doubles_ must follow them, or Suppression would
        // type into the previous keyboard.
        doubles_ = &plat::InstallerDoubles();
        ASSERT_TRUE(cat::CreerTOCVierge());
        for (cat::EnregTOC e : {Entree(1, 1, "ABC"), Entree(1, 2, "AB"), Entree(2, 3, "Z"), Entree(1, 4, " X")}) {
            ASSERT_TRUE(cat::AjouterEnreg(e));
        }
        // The search starts on record 2, so AB meets ABC there before the exact AB in record 3.
        Curseur(2);
        const Octets avant = LireFichier("TOC");
        Suppression(c.tape);
        if (c.retire == -1) {
            EXPECT_EQ(LireFichier("TOC"), avant);
        } else {
            EXPECT_EQ(Entete().NbFic, 3);
            // Looks for the first entry left of the removed record's type: without 2 it is 3,
            // without 4 no type 2 remains (-1), and without 5 record 2 still answers.
            EXPECT_EQ(cat::RechercherEnreg(EntreeLue(c.retire).TypF, ""), c.retire == 2 ? 3 : (c.retire == 4 ? -1 : 2));
        }
        const std::string ecran = Ecran();
        EXPECT_EQ(ecran.substr(0, ecran.find('\n')),
                  plat::Cp437("Si le nom contient des blancs en tête, alors mettre le nom entre guillemets"));
        // Keeps the last line before the first blank one, which must be the type question.
        std::string fin = ecran.substr(0, ecran.find("\n\n"));
        fin = fin.substr(fin.rfind('\n') + 1);
        EXPECT_EQ(fin.rfind(plat::Cp437("Type de fichier à supprimer? "), 0), 0u)
            << "nothing printed after the questions";
    }
}

TEST_F(Dialogues, RetraitDeLaSeuleEntreeVideEtLAjoutSuivantPrendLEnregistrementDeux) {
    Ajout("SEUL\r1\r1\r");
    Suppression("SEUL\r1\r");
    // The header is back to that of a blank catalogue, hence record 2 is handed out again below.
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{2, 1, 1, 1, 0}));
    Ajout("NOUVEAU\r1\r2\r");
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{3, 2, 2, 2, 1}));
    EXPECT_EQ(EntreeLue(2).Index, 2);
}

}  // namespace
}  // namespace essai

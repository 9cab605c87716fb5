// The views: stepping forward and backward with the cursor on disk, the listing with its header
// lines, its column widths and its pause every 40 entries.
#include "catalogue/vues.h"

#include "base/cp437.h"
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

// Runs the catalogue views against a TOC file in the test's folder and judges them by the fake
// screen, the cursor in the file's header and the file's bytes. Catalogue(n) puts the entries at
// records 2 to n + 1, and Curseur sets where a step starts. LectureTOC steps one entry and writes
// the cursor back, while ListerTOC walks the whole list and reads the keyboard on its way. Tests
// of damaged files patch bytes by offset, with records 70 bytes long and the header as record 1.
class Vues : public EssaiCatalogue {};

std::vector<std::string> Lignes() {
    std::vector<std::string> lignes;
    std::string tout = Ecran();
    for (size_t debut = 0, fin; (fin = tout.find('\n', debut)) != std::string::npos; debut = fin + 1) {
        lignes.push_back(tout.substr(debut, fin - debut));
    }
    // The unused rows below the text come out as empty lines; without them back() is the last row
    // written, which IndexAffiche and the tests rely on.
    while (!lignes.empty() && lignes.back().empty())
        lignes.pop_back();
    return lignes;
}

// The Index column of the last line printed.
int IndexAffiche() { return std::stoi(Lignes().back().substr(6, 5)); }

// Five columns of five characters, each followed by a blank, put the name at offset 30 and Index
// at offset 6. A row is 41 characters and a newline, so the two make 84.
const char* const kTetes =
    "TypF. Index LgNom PtrPr PtrSu Nom De Fich\n"
    "===== ===== ===== ===== ===== ===========\n";

TEST_F(Vues, TetesDeColonnes) {
    cat::EnTetesColonnes();
    EXPECT_EQ(Ecran().substr(0, 84), kTetes);
}

TEST_F(Vues, LesPasDeplacentLeCurseurCommeUneBande) {
    struct Cas {
        const char* nom;
        int entrees;
        int16_t curseur;
        std::vector<int16_t> sens;
        std::vector<int> indexAffiches;  // Catalogue() gives record r the index 8 + r
        std::vector<int> curseurs;
    };
    // A forward step prints the entry under the cursor, then moves on; a backward step moves
    // first, then prints. From 3, forward shows index 11 and leaves 4, and backward then returns
    // to 3 and shows 11 again. Both directions wrap at the ends: forward from 4 gives 2, backward
    // from 2 gives 4.
    const Cas cas[] = {
        {"forward through three", 3, 2, {0, 0, 0}, {10, 11, 12}, {3, 4, 2}},
        {"backward from the first", 3, 2, {1, 1}, {12, 11}, {4, 3}},
        {"forward then backward", 3, 3, {0, 1}, {11, 11}, {4, 3}},
        {"one entry forward", 1, 2, {0, 0}, {10, 10}, {2, 2}},
        {"one entry backward", 1, 2, {1}, {10}, {2}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Catalogue(c.entrees);
        Curseur(c.curseur);
        for (size_t k = 0; k < c.sens.size(); ++k) {
            cat::LectureTOC(c.sens[k], cat::kVuesKestran);
            EXPECT_EQ(IndexAffiche(), c.indexAffiches[k]) << "step " << k;
            EXPECT_EQ(Entete().PtrCour, c.curseurs[k]) << "step " << k;
        }
        const std::vector<std::string> l = Lignes();
        // The heads are printed again right above the entry at each step; this looks at the last
        // one.
        EXPECT_EQ(l[l.size() - 3] + "\n" + l[l.size() - 2] + "\n", kTetes);
    }
}

TEST_F(Vues, PasSurCatalogueVideLeDitEtNEcritRien) {
    for (int16_t sens : {0, 1}) {
        cat::LectureTOC(sens, cat::kVuesTombril);
        EXPECT_EQ(Lignes().back(), plat::Cp437("Pas de fichier dans ce répertoire"));
        // LireFichier gives no bytes for a missing file too, so this holds whether TOC is absent
        // or empty.
        EXPECT_TRUE(LireFichier("TOC").empty());
    }
}

// A link to a record that the file does not hold: the heads, then the line saying so; the cursor
// does not move onto it.
TEST_F(Vues, PasSurUnChainageAbimeSArreteApresLesTetes) {
    const struct {
        const char* nom;
        int16_t sens;
        size_t octet;  // set to 40 in a catalogue of three entries, cursor on 3
    } cas[] = {{"forward, cursor past the file", 0, 6}, {"backward, PtrPrec past the file", 1, 2 * 70}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // The message is compared from the top of the screen, so each case needs an empty one.
        doubles_ = &plat::InstallerDoubles();
        Catalogue(3);
        Curseur(3);
        Octets o = LireFichier("TOC");
        // Offset 6 is the header's cursor; 2 * 70 is the start of record 3, its PtrPrec. Either
        // way the step is sent to record 40 of a file that holds four.
        o[c.octet] = 40;
        EcrireFichier("TOC", o);
        cat::LectureTOC(c.sens, cat::kVuesKestran);
        EXPECT_EQ(LireFichier("TOC"), o);
        const std::string attendu =
            kTetes + plat::Cp437(
                         "Catalogue TOC endommagé : pas d'entrée à l'enregistrement 40, opération\n"
                         "abandonnée ; lancer tombril verify, puis tombril rebuild\n");
        EXPECT_EQ(Ecran().substr(0, attendu.size()), attendu);
    }
}

TEST_F(Vues, ChaqueVueCoupeLeNomASaColonne) {
    ASSERT_TRUE(cat::CreerTOCVierge());
    cat::EnregTOC e = Entree(2, -10000, std::string(60, 'N'));
    ASSERT_TRUE(cat::AjouterEnreg(e));
    // The numbers are full row widths for an index that fits its column, 30 characters before the
    // name included. Kestran's listing at 78 thus leaves 48 for the name, and the 60 N's overflow
    // the column in every view.
    const struct {
        const char* nom;
        cat::LargeursVues vues;
        int directe, inverse, liste;
    } cas[] = {{"kestran", cat::kVuesKestran, 70, 73, 78}, {"tombril", cat::kVuesTombril, 55, 55, 67}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // -10000 does not fit five columns: two more characters, "%" and the sign's column.
        cat::LectureTOC(0, c.vues);
        EXPECT_EQ(Lignes().back().size(), static_cast<size_t>(c.directe + 2));
        EXPECT_EQ(Lignes().back().substr(0, 13), "    2 %-10000");
        cat::LectureTOC(1, c.vues);
        EXPECT_EQ(Lignes().back().size(), static_cast<size_t>(c.inverse + 2));
        cat::ListerTOC(c.vues);
        EXPECT_EQ(Lignes().back().size(), static_cast<size_t>(c.liste + 2));
        // The wide index pushes the name from offset 30 to 32, but its column keeps its width: 78
        // - 30 = 48 N's.
        EXPECT_EQ(Lignes().back().substr(32), std::string(static_cast<size_t>(c.liste - 30), 'N'));
    }
}

TEST_F(Vues, ListeDUnCatalogueVierge) {
    ASSERT_TRUE(cat::CreerTOCVierge());
    cat::ListerTOC(cat::kVuesTombril);
    const std::string attendu =
        std::string("Index Libre : 2\nPtrDeb      : 1\nPtrFin      : 1\nPtrCour     :  1\nNbFic       : 0\n") + kTetes;
    // The added newline requires an empty row after the heads: no entry is listed.
    EXPECT_EQ(Ecran().substr(0, attendu.size() + 1), attendu + "\n");
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 4).substr(0, 17), "PtrCour     :  1 ");
}

// Links that come back to an entry already listed: each entry once, then the damage and the way
// to mend it, never the same entries again and again.
TEST_F(Vues, ListeEnBoucleSArreteALaPremiereEntreeVueDeuxFois) {
    Catalogue(3);  // records 2, 3, 4
    Octets o = LireFichier("TOC");
    o[3 * 70 + 2] = 3;  // record 4's PtrSuiv back to 3
    // A count of 30 keeps NbFic from ending the walk after three entries, so the return to record
    // 3 is really met. IndexLibre is raised with it, to leave room for that many records.
    o[8] = 30;          // NbFic
    o[0] = 40;          // IndexLibre
    EcrireFichier("TOC", o);
    cat::ListerTOC(cat::kVuesTombril);
    const std::string e = Ecran();
    // The blank before and the newline after tie the match to a name that ends its row, not to a
    // letter elsewhere on the screen.
    for (const char* nom : {" A\n", " B\n", " C\n"}) {
        const size_t premier = e.find(nom);
        EXPECT_NE(premier, std::string::npos) << nom << "\n" << e;
        EXPECT_EQ(e.find(nom, premier + 1), std::string::npos) << nom << " twice\n" << e;
    }
    EXPECT_NE(e.find(plat::Cp437("Catalogue TOC endommagé : la liste revient sur l'enregistrement 3 (boucle)")),
              std::string::npos)
        << e;
    EXPECT_NE(e.find("tombril rebuild"), std::string::npos) << e;
    EXPECT_EQ(LireFichier("TOC"), o);
}

TEST_F(Vues, ListeSArreteAvantChaqueQuaranteEtUniemeEntree) {
    for (int entrees : {40, 41}) {
        SCOPED_TRACE(entrees);
        doubles_ = &plat::InstallerDoubles();
        Catalogue(entrees);
        int pauses = 0;
        std::vector<std::string> alaPause;
        // Called at each keyboard read, so one pause is seen many times. Comparing the screen with
        // the last snapshot counts it once. The x and the F8 must not resume the listing; the
        // space does.
        doubles_->clavier.avantLecture = [&](plat::FakeClavier& c, long) {
            const std::vector<std::string> l = Lignes();
            if (l.empty() || l.back() != "Appuyer sur la touche ESPACE pour continuer" || !c.touches.empty()) return;
            if (alaPause == l) return;  // still waiting for the keys already given
            ++pauses;
            alaPause = l;
            c.Taper("x");
            c.touches.push_back(plat::ToucheFonction(8));
            c.Taper(" ");
        };
        cat::ListerTOC(cat::kVuesKestran);
        EXPECT_EQ(pauses, entrees == 41 ? 1 : 0);
        if (entrees == 41) {
            // The 40th entry is record 41, so its index is 8 + 41 = 49; it stands on the row above
            // the prompt. After the pause the heads come again, then index 50.
            EXPECT_EQ(std::stoi(alaPause[alaPause.size() - 2].substr(6, 5)), 49) << "the 40th entry before the pause";
            const std::vector<std::string> l = Lignes();
            EXPECT_EQ(l[l.size() - 3] + "\n" + l[l.size() - 2] + "\n", kTetes);
            EXPECT_EQ(IndexAffiche(), 50);
            EXPECT_TRUE(plat::P().touches.tampon.empty()) << "keys other than the space bar are discarded";
        }
    }
}

TEST_F(Vues, ListeDeKestranEteintSonF8PendantQuElleDefile) {
    Catalogue(1);
    plat::P().touches.arme = true;
    plat::ActiverTrappe(plat::P().touches, 8, true);
    plat::ActiverTrappe(plat::P().touches, 10, true);
    std::vector<plat::Trappe> vus;
    // The trap is sampled at the listing's own keyboard reads, the only moments when the test can
    // look inside it. F10 is armed as well, to show that just F8 is touched.
    doubles_->clavier.avantLecture = [&](plat::FakeClavier&, long) { vus.push_back(plat::P().touches.etat[8]); };
    cat::ListerTOC(cat::kVuesKestran);
    ASSERT_FALSE(vus.empty());
    EXPECT_EQ(vus.back(), plat::Trappe::Arret);
    EXPECT_EQ(plat::P().touches.etat[8], plat::Trappe::Marche);
    EXPECT_EQ(plat::P().touches.etat[10], plat::Trappe::Marche);

    vus.clear();
    cat::ListerTOC(cat::kVuesTombril);
    // Tombril's widths leave the F8 trap on all along.
    EXPECT_EQ(vus.back(), plat::Trappe::Marche);
}

// F10 pressed during a listing runs a forward step nested inside it: the listing's open of TOC
// does not shut out its own program.
TEST_F(Vues, PasImbriqueDansUneListeNonBloque) {
    Catalogue(2);
    Curseur(2);
    plat::ServiceTouches& s = plat::P().touches;
    s.arme = true;
    plat::ActiverTrappe(s, 10, true);
    s.gestionnaire[10] = [] { cat::LectureTOC(0, cat::kVuesKestran); };
    doubles_->clavier.avantLecture = [](plat::FakeClavier& c, long lectures) {
        if (lectures == 3) c.touches.push_back(plat::ToucheFonction(10));
    };
    cat::ListerTOC(cat::kVuesKestran);
    // One step takes the cursor from 2 to 3. With two entries a second would bring it back to 2,
    // so 3 shows that the nested step wrote its cursor and ran once.
    EXPECT_EQ(Entete().PtrCour, 3);
    EXPECT_EQ(Ecran().find("autre programme"), std::string::npos);
}

}  // namespace
}  // namespace essai

/*
 * Checks how a key typed at the console becomes a command, on which page it runs and which page is
 * left shown. Two tests hand con::ExecuterDans a copy of the real table with recording actions, so
 * the page changes are exercised without the commands' own work. The two others queue keys and go
 * through con::LireClavier or plat::Servir after con::Initialisation.
 */
#include "host/console/commandes.h"

#include "base/ecran.h"
#include "host/console/ecrans.h"
#include "host/console/kestran.h"
#include "tests/console/banc_test.h"

namespace {

using Commandes = essai::Banc;

// The real table, each action replaced by one that notes the page shown while it runs.
struct TableEspionne {
    std::vector<con::Commande> table = con::TableCommandes();
    std::string actions;  // "<letter><page during the action>" for each action run
    TableEspionne() {
        for (con::Commande& c : table) {
            const std::string lettre = c.lettre;
            // The lambda keeps the address of this object, so a spy has to stay where it was
            // built: the actions of a copy would still append to the original's string.
            c.action = [this, lettre] { actions += lettre + std::to_string(plat::P().ecran.page); };
        }
    }
};

TEST_F(Commandes, PagesAvantEtApresParLettre) {
    struct Cas {
        const char* lettre;
        int pageAction;  // shown while the action runs
        int pageApres;
    };
    const Cas cas[] = {
        {"b", 2, 1}, {"B", 2, 1}, {"a", 2, 1}, {"d", 2, 2}, {"f", 2, 1},
        {"g", 2, 1}, {"i", 2, 2}, {"l", 2, 2}, {"o", 2, 1}, {"r", 2, 1},
    };
    for (const Cas& c : cas) {
        // Starting from both pages shows that the result does not depend on the page left before:
        // b records b2 and ends on page 1 either way.
        for (int depart : {1, 2}) {
            TableEspionne espion;
            plat::ChoisirPage(plat::P().ecran, depart);
            con::ExecuterDans(espion.table, c.lettre);
            EXPECT_EQ(espion.actions, std::string(c.lettre) + std::to_string(c.pageAction)) << c.lettre;
            EXPECT_EQ(plat::P().ecran.page, c.pageApres) << c.lettre << " from page " << depart;
        }
    }
    // m: no page before, its action does nothing, the menu after.
    TableEspionne espion;
    con::PageTravail();
    con::ExecuterDans(espion.table, "m");
    EXPECT_EQ(espion.actions, "m2");
    EXPECT_EQ(plat::P().ecran.page, 1);
}

TEST_F(Commandes, CeQuiNestPasUneLettreDuTableauNeFaitRien) {
    // The explicit length 2 keeps the string that starts with a NUL from being read as empty.
    // Letters match by case and as a whole, so M and mm are refused.
    const std::vector<std::string> chaines = {
        "", "x", "M", "G", "A", "mm", "b ", std::string("\0;", 2), std::string(1, 27)};
    for (const std::string& s : chaines) {
        TableEspionne espion;
        con::PageTravail();
        plat::Afficher("*");
        const plat::Ecran avant = plat::P().ecran;
        con::ExecuterDans(espion.table, s);
        EXPECT_EQ(espion.actions, "") << "[" << s << "]";
        EXPECT_EQ(plat::P().ecran.page, 2) << "[" << s << "]";
        EXPECT_EQ(plat::P().ecran.version, avant.version) << "[" << s << "] printed nothing";
    }
}

TEST_F(Commandes, LireClavierExecuteAvantDeRendreSaufEchap) {
    con::Initialisation();
    d->clavier.Taper("m");
    EXPECT_EQ(con::LireClavier(), "m");
    EXPECT_EQ(plat::P().ecran.page, 1) << "the command ran before the key came back";
    con::PageTravail();
    d->clavier.touches.push_back(plat::kToucheEchap);
    EXPECT_EQ(con::LireClavier(), plat::kToucheEchap);
    EXPECT_EQ(plat::P().ecran.page, 2);
    // The queue is empty by now, and the call returns an empty string instead of waiting.
    EXPECT_EQ(con::LireClavier(), "");
}

TEST_F(Commandes, F1PendantUneCommandeMontreLeMenuEtLaSuiteSImprimeDessous) {
    con::Initialisation();
    con::PageTravail();
    plat::AfficherLigne("avant");
    d->clavier.touches.push_back(plat::ToucheFonction(1));
    plat::Servir();  // a step of the running command
    EXPECT_EQ(plat::P().ecran.page, 1);
    plat::AfficherLigne("apres");
    // The menu takes rows 1 to 15 and leaves its cursor on row 16, where the line printed after F1
    // lands.
    EXPECT_EQ(plat::TexteLigne(plat::P().ecran, 1, 16).substr(0, 5), "apres") << "at page 1's cursor";
    EXPECT_EQ(plat::VersTexte(plat::P().ecran, 2).substr(0, 6), "avant\n");
}

}  // namespace

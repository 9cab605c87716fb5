// The menu page's foot: what each command did, on the status line once the menu page is back,
// and the run's notices, which stay there whatever the commands print on the work page.
#include "host/console/pied_menu.h"

#include "base/cp437.h"
#include "base/ecran.h"
#include "base/protocole_dai.h"
#include "host/console/commandes.h"
#include "host/console/ecrans.h"
#include "host/console/kestran.h"
#include "host/console/session.h"
#include "host/link/chargeur_dai.h"
#include "tests/console/banc_test.h"
#include "tests/fileservice/donnees.h"

namespace {

struct PiedMenu : essai::Banc {
    essai::DossierTemporaire ici;
    void SetUp() override {
        essai::Banc::SetUp();
        con::Initialisation();
        con::PageMenu();
    }
    std::string Bilan() const { return Rangee(con::kLigneBilan); }
    static std::string Rangee(int ligne) {
        std::string s = plat::TexteLigne(plat::P().ecran, 1, ligne);
        s.erase(s.find_last_not_of(' ') + 1);
        return plat::Utf8De(s);
    }
    // A DAI that signals after the boot line and after the first stage, or never (`repond`).
    void DaiQuiAmorce(bool repond) {
        d->uart.surEnvoi = [repond, envoyes = -1](plat::FakeUart& u, uint8_t octet) mutable {
            if (envoyes >= 0) ++envoyes;
            if (envoyes < 0 && octet == '\r') envoyes = 0;
            if (repond && (envoyes == 0 || envoyes == dai::kTaillePremierEtage)) u.arrivee.push_back(16);
        };
        if (!repond) d->clavier.touches.push_back(plat::kToucheEchap);
    }
};

TEST_F(PiedMenu, ChaqueCommandeDitSonIssueSurLaLigneDEtat) {
    EXPECT_EQ(Bilan(), "") << "no command yet";
    con::ExecuterCommande("r");
    EXPECT_EQ(plat::P().ecran.page, 1);
    EXPECT_EQ(Bilan(), "r : espace envoyé : après son reset, le DAI prend ce que tape le PC");
    con::ExecuterCommande("o");
    EXPECT_EQ(Bilan(), "o : POKE #296,0 tapé : le DAI reprend son clavier");

    struct Cas {
        const char* lettre;
        bool repond;
        const char* bilan;
    } cas[] = {
        {"b", true, "b : Amorçage terminé : le chargeur tourne sur le DAI"},
        {"B", true, "B : Amorçage terminé : le chargeur tourne sur le DAI"},
        {"a", false, "a : Amorçage interrompu : le DAI n'a pas signalé le début de la ligne"},
    };
    for (const Cas& c : cas) {
        DaiQuiAmorce(c.repond);
        con::ExecuterCommande(c.lettre);
        d->uart.surEnvoi = nullptr;
        EXPECT_EQ(plat::P().ecran.page, 1) << c.lettre;
        EXPECT_EQ(Bilan(), c.bilan) << plat::Utf8De(plat::VersTexte(plat::P().ecran, 2));
    }

    // m only shows the menu: the last outcome stays.
    con::ExecuterCommande("m");
    EXPECT_EQ(Bilan(), cas[2].bilan);
}

// The search's number, found or not, and a command that prints nothing of its own.
TEST_F(PiedMenu, RechercheEtCommandeMuette) {
    essai::EcrireTOC({{42, 1, "JEU"}, {43, 1, "AUTRE"}});
    const std::pair<const char*, const char*> cas[] = {
        {"AUTRE\r1\r", "f : trouvé à l'entrée 3 du catalogue"},
        {"AUTRE\r2\r", "f : aucune entrée de ce nom et de ce type (-1)"},
    };
    for (const auto& [frappe, bilan] : cas) {
        d->clavier.Taper(frappe);
        con::ExecuterCommande("f");
        EXPECT_EQ(plat::P().ecran.page, 1);
        EXPECT_EQ(Bilan(), bilan) << frappe;
    }
    std::vector<con::Commande> table = con::TableCommandes();
    for (con::Commande& c : table)
        c.action = [] {};
    con::ExecuterDans(table, "g");
    EXPECT_EQ(Bilan(), "g : terminée") << "nothing printed: not an earlier command's row";
}

// The notices of the run head the foot of the menu, wrapped at blanks, and stay there through
// r, a boot that clears the work page, and the file service.
TEST_F(PiedMenu, LesAvisRestentVisiblesJusquALaFin) {
    const std::string lectureSeule = "catalogue en lecture seule : le curseur n'est pas enregistré";
    con::AjouterAvisMenu({plat::Cp437(lectureSeule), std::string(100, 'x') + " fin"});
    con::ExecuterCommande("r");
    DaiQuiAmorce(true);
    con::ExecuterCommande("b");
    d->uart.surEnvoi = nullptr;
    d->clavier.touches.push_back(plat::kToucheEchap);
    con::ExecuterCommande("g");
    EXPECT_EQ(Rangee(con::kPremiereLigneAvis), lectureSeule);
    EXPECT_EQ(Rangee(con::kPremiereLigneAvis + 1), std::string(79, 'x'));
    EXPECT_EQ(Rangee(con::kPremiereLigneAvis + 2), std::string(21, 'x') + " fin");
    EXPECT_EQ(Bilan().substr(0, 4), "g : ");
    EXPECT_EQ(plat::P().ecran.pages[0].ligne, 16) << "the menu page's cursor stays below the menu";
}

// More notices than the foot holds: the last row says that some are cut, and the status line
// below them is still the outcome's.
TEST_F(PiedMenu, TropDAvisCoupesAvantLaLigneDEtat) {
    con::AjouterAvisMenu(std::vector<std::string>(7, "avis"));
    EXPECT_EQ(Rangee(con::kDerniereLigneAvis), "avis") << "seven rows fit whole";
    con::AjouterAvisMenu({"avis", "avis"});
    con::ExecuterCommande("r");
    EXPECT_EQ(Rangee(con::kDerniereLigneAvis), "avis ...");
    EXPECT_EQ(Bilan().substr(0, 4), "r : ");
    EXPECT_EQ(Rangee(con::kDerniereLigneAvis + 2), "") << "the row under the status line is untouched";
}

TEST(Replier, RangeesCoupeesAuxBlancs) {
    struct Cas {
        const char* texte;
        std::vector<std::string> rangees;
    } cas[] = {
        {"aaaa bbbb", {"aaaa bbbb"}},
        {"aaaa bbbbb", {"aaaa", "bbbbb"}},
        {"aa bbbbbbbbbbbb c", {"aa", "bbbbbbbbb", "bbb c"}},
        {"", {}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(con::Replier(c.texte, 9), c.rangees) << c.texte;
}

// kestran's run puts its start-up notices on the menu page it shows, and on the work page.
TEST(PiedMenuSession, LesAvisDuDemarrageSontSurLeMenu) {
    essai::DossierTemporaire ici;
    plat::Doubles& d = plat::InstallerDoubles();
    d.clavier.touches.push_back(plat::kToucheEchap);
    plat::Pieces pieces;
    pieces.uart = &d.uart;
    pieces.horloge = &d.horloge;
    pieces.clavier = &d.clavier;
    const con::FinKestran fin = con::ExecuterKestran(pieces, con::kFichierCapture, con::AvisCatalogue());
    EXPECT_EQ(fin.code, 0) << fin.message;
    const plat::Ecran& e = plat::P().ecran;
    EXPECT_EQ(e.page, 1);
    EXPECT_EQ(plat::TexteLigne(e, 1, con::kPremiereLigneAvis).substr(0, 36), "Pas de catalogue TOC dans ce dossier");
    EXPECT_EQ(plat::TexteLigne(e, 2, 1).substr(0, 36), "Pas de catalogue TOC dans ce dossier");
}

}  // namespace

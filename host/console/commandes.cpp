/*
 * Keeps one table of one-letter commands and draws the menu, the function-key labels and the
 * dispatch from it. A typed key comes in through LireClavier, a function key through the handler
 * that ArmerTouchesFonction binds, and both reach ExecuterDans as a letter. ExecuterDans prepares
 * the work page, runs the row's action and, for a row that goes from the work page back to the
 * menu, turns the last row printed into an outcome. Screen and key state are shared through
 * plat::P().
 */
#include "host/console/commandes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/couleurs.h"
#include "base/cp437.h"
#include "catalogue/recherche.h"
#include "catalogue/vues.h"
#include "host/console/ecrans.h"
#include "host/console/pied_menu.h"
#include "host/fileservice/gerer_fichiers.h"
#include "host/link/boot.h"
#include "host/link/chargeur_rapide.h"
#include "host/link/choix_chargeur.h"
#include "platform/runtime.h"

namespace con {

namespace {

// The search prints the record number alone, or -1.
std::string BilanRecherche(const std::string& derniere) {
    if (derniere == "-1") return plat::Cp437("aucune entrée de ce nom et de ce type (-1)");
    // The emptiness test is needed because find_first_not_of also gives npos for an empty string,
    // which would then pass for an entry number.
    if (!derniere.empty() && derniere.find_first_not_of("0123456789") == std::string::npos)
        return plat::Cp437("trouvé à l'entrée " + derniere + " du catalogue");
    return derniere;
}

// The command on function key `n`; every key from F1 to F10 has one.
const Commande& ParTouche(int n) {
    for (const Commande& c : TableCommandes())
        if (c.touche == n) return c;
    // Static, so that the returned reference outlives the call; its empty label would draw as
    // blanks and its empty letter matches no row.
    static const Commande aucune{"", PageAvant::Aucune, [] {}, PageApres::Aucune};
    return aucune;
}

}  // namespace

void ArmerTouchesFonction() {
    plat::Plateforme& p = plat::P();
    // The label line: key number in the current colours, six characters of label (five for key
    // 10) in black on light grey, one blank; 80 columns in all.
    std::array<plat::Cellule, plat::kColonnes> cellules{};
    size_t col = 0;
    auto poser = [&](char c, uint8_t avant, uint8_t fond) {
        if (col < cellules.size()) cellules[col++] = plat::Cellule{static_cast<uint8_t>(c), avant, fond};
    };
    // Each key takes 8 cells: 1 + 6 + 1 for keys 1 to 9 and 2 + 5 + 1 for key 10, so 10 x 8 fills
    // the line exactly.
    for (int n = 1; n <= 10; ++n) {
        for (char c : std::to_string(n))
            poser(c, p.ecran.avant, p.ecran.fond);
        const std::string libelle = ParTouche(n).libelle;
        const size_t largeur = n == 10 ? 5 : 6;
        // Cuts or pads the label to its width: "Recherche" shows as "Recher", "DIR" gets three
        // blanks.
        for (size_t k = 0; k < largeur; ++k)
            poser(k < libelle.size() ? libelle[k] : ' ', 0, plat::kGrisClair);
        poser(' ', p.ecran.avant, p.ecran.fond);
    }
    plat::DefinirLigneTouches(p.ecran, cellules);
    plat::MontrerLigneTouches(p.ecran, true);
    p.touches.arme = true;
    for (int n = 1; n <= 10; ++n)
        plat::ActiverTrappe(p.touches, n, true);
    for (int n = 1; n <= 10; ++n) {
        // The handler captures its own copy of the letter, since it runs after this loop is over.
        // Going through the letter makes a function key and a typed key run the same row.
        const std::string lettre = ParTouche(n).lettre;
        p.touches.gestionnaire[n] = [lettre] { ExecuterCommande(lettre); };
    }
}

void DessinerMenu() {
    plat::Ecran& e = plat::P().ecran;
    plat::Localiser(e, 1, 10);
    plat::AfficherLigne("Affectation des touches du menu");
    plat::Localiser(e, 2, 10);
    plat::AfficherLigne("===============================");
    plat::AfficherLigne("");
    // Escape has no row in the table, as LireClavier returns it without dispatching it, so its
    // line is written here.
    plat::AfficherLigne("  ESC ==> fin programme");
    for (const Commande& c : TableCommandes())
        plat::AfficherLigne(plat::Cp437(std::string("  ") + c.lettre + "   ==> " + c.menu));
}

// Built at the first call and kept for the rest of the run, so references to its rows stay valid.
// Lookups stop at the first match, so letters and non-zero key numbers must stay unique. A nullptr
// `bilan` makes the last printed row the outcome.
const std::vector<Commande>& TableCommandes() {
    static const std::vector<Commande> table = {
        {"a", PageAvant::Travail,
         [] { dai::EnvoyerBootChoisi(40960, "#A00C", dai::kChargeurA000, dai::kChargeurRapideA000, "A000"); },
         PageApres::Menu, nullptr, "bootstrap version A000 sur le DAI", 7, "Boot3"},
        {"b", PageAvant::Travail,
         [] { dai::EnvoyerBootChoisi(748, "760", dai::kChargeur02EC, dai::kChargeurRapide02EC, "2EC"); },
         PageApres::Menu, nullptr, "bootstrap version  2EC sur le DAI", 5, "Boot1"},
        {"B", PageAvant::Travail,
         [] { dai::EnvoyerBootChoisi(8192, "#200C", dai::kChargeur2000, dai::kChargeurRapide2000, "2000"); },
         PageApres::Menu, nullptr, "bootstrap version 2000 sur le DAI", 6, "Boot2"},
        {"d", PageAvant::Travail, [] { cat::LectureTOC(0, cat::kVuesKestran); }, PageApres::Aucune, nullptr,
         "lecture TOC sans nom de fichier sens DIRECT", 10, "Suiv"},
        {"f", PageAvant::Travail, [] { cat::RechercheTOC(); }, PageApres::Menu, BilanRecherche,
         "rechercher un enregistrement dans la TOC", 3, "Recherche"},
        {"g", PageAvant::Travail, [] { fic::GererFichiers(); }, PageApres::Menu, nullptr,
         "le gestionnaire de fichiers à l'écoute du DAI", 2, "GesFic"},
        {"i", PageAvant::Travail, [] { cat::LectureTOC(1, cat::kVuesKestran); }, PageApres::Aucune, nullptr,
         "lecture TOC sans nom de fichier sens INVERSE", 9, "Prec"},
        {"l", PageAvant::Travail, [] { cat::ListerTOC(cat::kVuesKestran); }, PageApres::Aucune, nullptr, "lister TOC",
         8, "DIR"},
        {"m", PageAvant::Aucune, [] {}, PageApres::Menu, nullptr, "réafficher ce menu", 1, "MENU"},
        {"o", PageAvant::Travail, [] { dai::LibererDAI(); }, PageApres::Menu,
         [](const std::string&) { return plat::Cp437("POKE #296,0 tapé : le DAI reprend son clavier"); },
         "libérer le contrôle du DAI"},
        {"r", PageAvant::Travail, [] { dai::PrendreDAI(); }, PageApres::Menu,
         [](const std::string&) {
             return plat::Cp437("espace envoyé : après son reset, le DAI prend ce que tape le PC");
         },
         "prendre contrôle du DAI après un reset de ce dernier", 4, "CtrDAI"},
    };
    return table;
}

void ExecuterCommande(const std::string& commande) { ExecuterDans(TableCommandes(), commande); }

void ExecuterDans(const std::vector<Commande>& table, const std::string& commande) {
    const std::string copie = commande;
    for (const Commande& c : table) {
        if (copie != c.lettre) continue;
        if (c.avant == PageAvant::Travail) PageTravail();
        // A copy, not a reference: the action writes on this page, and the comparison below needs
        // its rows as they were before the action.
        const plat::Page avant = plat::P().ecran.pages[1];
        c.action();
        if (c.apres == PageApres::Menu) PageMenu();
        if (c.avant == PageAvant::Travail && c.apres == PageApres::Menu) {
            // When "f" finds nothing, the last row is "-1" and BilanRecherche makes a sentence of
            // it. An action that leaves no text gets "terminée".
            const std::string derniere = DerniereLigneEcrite(avant, plat::P().ecran.pages[1]);
            const std::string bilan = c.bilan ? c.bilan(derniere) : derniere;
            NoterBilan(c.lettre, bilan.empty() ? plat::Cp437("terminée") : bilan);
        }
        return;
    }
}

std::string LireClavier() {
    const std::string touche = plat::LireToucheSansAttendre();
    // Escape is left to the caller: the main loop ends on it.
    if (touche != plat::kToucheEchap) ExecuterCommande(touche);
    return touche;
}

}  // namespace con

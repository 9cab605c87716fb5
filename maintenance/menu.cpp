/*
 * Drives the catalogue utility from single keys. BoucleTOC shows the menu, then calls CommandeTOC
 * until the last key read is Escape. CommandeTOC looks the key up in a fixed table and runs the
 * matching action to its end before another key is read by the loop.
 */
#include "maintenance/menu.h"

#include <array>
#include <functional>

#include "base/cp437.h"
#include "catalogue/recherche.h"
#include "catalogue/toc.h"
#include "catalogue/vues.h"
#include "maintenance/conversion.h"
#include "maintenance/couleurs.h"
#include "maintenance/dialogues.h"
#include "platform/runtime.h"

namespace tom {

namespace {

// `touche` is compared as text with the whole key string, so a key reported as several characters
// cannot match a one-letter command.
struct Commande {
    const char* touche;
    std::function<void()> action;
};

// Compared in this order, lower case only.
const std::array<Commande, 9>& TableCommandes() {
    // Built on the first call and reused afterwards, since the loop consults it on every pass.
    static const std::array<Commande, 9> table = {{
        {"c", [] { ConversionTOC(); }},
        {"l", [] { cat::ListerTOC(cat::kVuesTombril); }},
        {"d", [] { cat::LectureTOC(0, cat::kVuesTombril); }},
        {"i", [] { cat::LectureTOC(1, cat::kVuesTombril); }},
        {"n", [] { NouveauTOC(); }},
        {"m", [] { AfficherMenuTOC(); }},
        {"a", [] { DialogueAjout(); }},
        {"r", [] { cat::RechercheTOC(); }},
        {"s", [] { DialogueSuppression(); }},
    }};
    return table;
}

}  // namespace

void AfficherMenuTOC() {
    plat::Ecran& e = plat::P().ecran;
    plat::EffacerPage(e);
    plat::Localiser(e, 1, 1);
    static const char* const kLignes[] = {
        "Appuyer sur Escape pour terminer le pgr",
        "",
        "Appuyer sur d pour tester une lecture sans nom de fichier sens DIRECT",
        "Appuyer sur i pour tester une lecture sans nom de fichier sens INVERSE",
        "Appuyer sur c convertir TOC en NewTOC",
        "Appuyer sur l lister NewTOC",
        "Appuyer sur n créer une NewTOC vierge ",
        "Appuyer sur m pour réafficher ce menu",
        "Appuyer sur a pour ajouter un enregistrement dans la TOC",
        "Appuyer sur r pour rechercher un enregistrement dans la TOC",
        "Appuyer sur s pour supprimer un enregistrement dans la TOC",
        "",
    };
    for (const char* ligne : kLignes)
        plat::AfficherLigne(plat::Cp437(ligne));
}

void CommandeTOC(std::string& derniereTouche) {
    // With no key waiting the string becomes empty, matches no entry, and tells BoucleTOC that it
    // may sleep.
    derniereTouche = plat::LireToucheSansAttendre();
    for (const Commande& c : TableCommandes()) {
        if (derniereTouche == c.touche) {
            c.action();
            // `derniereTouche` still holds the command's letter here, so an Escape that the action
            // itself consumed does not end the main loop.
            return;
        }
    }
}

void BoucleTOC() {
    plat::Couleurs(kGrisClair, kNoir);
    AfficherMenuTOC();
    // Starts empty, so the loop is entered and the first pass reads a key.
    std::string derniereTouche;
    while (derniereTouche != plat::kToucheEchap) {
        // After a key, known or not, the next one is read without delay.
        CommandeTOC(derniereTouche);
        // No key waiting: sleep until one may be, rather than spin.
        if (derniereTouche.empty()) plat::Veiller(0.1, false);
    }
}

}  // namespace tom

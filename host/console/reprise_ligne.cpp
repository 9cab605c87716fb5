/*
 * Answers the serial line's events by printing the state of the link, filtering the keyboard and
 * choosing the page shown. Two variables carry a loss from one call to the next: Perdue sets both,
 * Absente may raise the command flag, and Retablie reads them to decide whether the former page
 * comes back.
 */
#include "host/console/reprise_ligne.h"

#include "base/couleurs.h"
#include "base/cp437.h"
#include "host/console/ecrans.h"
#include "platform/runtime.h"

namespace con {

namespace {

// The page shown when the line was lost, given back when it returns unless a command ran
// meanwhile (a function key): that command owns the screen now.
int pageAvantPerte = 0;
bool commandePendantPerte = false;

bool ToucheFonctionEnAttente() {
    for (bool attente : plat::P().touches.enAttente) {
        if (attente) return true;
    }
    return false;
}

// Terminer does not return, which is why the buffer can be cleared inside the loop that walks it.
// Without an Escape the waiting keys are dropped all the same.
void PrendreEchap(const std::string& message) {
    auto& tampon = plat::P().touches.tampon;
    for (const std::string& touche : tampon) {
        if (touche == plat::kToucheEchap) {
            tampon.clear();
            plat::Terminer(1, message);
        }
    }
    tampon.clear();
}

}  // namespace

void SuivreLigne(plat::LigneSerie& ligne, plat::EvenementLigne evenement) {
    plat::Ecran& e = plat::P().ecran;
    switch (evenement) {
        case plat::EvenementLigne::Perdue:
            pageAvantPerte = e.page;
            commandePendantPerte = false;
            PageTravail();
            if (plat::PageCourante(e).colonne != 1) plat::FinDeLigne();
            AfficherCouleur(ligne.messagePerte, plat::kRougeClair, 1);
            plat::AfficherLigne(plat::Cp437("En attente du retour de " + ligne.chemin + " (Échap pour terminer)..."));
            break;
        case plat::EvenementLigne::Absente:
            PrendreEchap(ligne.messagePerte);
            // Looks at the pending function keys without taking them; the flag then stays up until
            // the next Perdue.
            if (ToucheFonctionEnAttente()) commandePendantPerte = true;
            break;
        case plat::EvenementLigne::Retablie:
            AfficherCouleur(plat::Cp437("Liaison série rétablie sur " + ligne.chemin + "."), plat::kVertClair, 1);
            if (pageAvantPerte != 0 && !commandePendantPerte) plat::ChoisirPage(e, pageAvantPerte);
            break;
    }
}

}  // namespace con

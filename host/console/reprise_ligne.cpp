#include "host/console/reprise_ligne.h"

#include <algorithm>

#include "host/console/ecrans.h"
#include "platform/cp437.h"
#include "platform/runtime.h"

namespace con {

namespace {

constexpr int16_t kVertClair = 10;
constexpr int16_t kRougeClair = 12;

void PrendreEchap(const std::string& message) {
    for (std::string touche; !(touche = plat::LireToucheSansAttendre()).empty();) {
        if (touche == plat::kToucheEchap) plat::Terminer(1, message);
    }
}

}  // namespace

void AttendreRetourLigne(plat::LigneSerie& ligne, const std::string& message) {
    plat::Ecran& e = plat::P().ecran;
    const int page = e.page;
    PageTravail();
    if (plat::PageCourante(e).colonne != 1) plat::FinDeLigne();
    AfficherCouleur(message, kRougeClair, 1);
    plat::AfficherLigne(plat::Cp437("En attente du retour de " + ligne.chemin + " (Échap pour terminer)..."));

    plat::Horloge& horloge = *plat::P().horloge;
    double essai = horloge.Monotone() + kIntervalleReprise;
    for (;;) {
        PrendreEchap(message);
        if (horloge.Monotone() >= essai) {
            if (plat::RouvrirLigneSerie(ligne).empty()) break;
            essai = horloge.Monotone() + kIntervalleReprise;
        }
        plat::Veiller(std::max(0.0, essai - horloge.Monotone()), false);
    }

    AfficherCouleur(plat::Cp437("Liaison série rétablie sur " + ligne.chemin + "."), kVertClair, 1);
    plat::ChoisirPage(e, page);
}

}  // namespace con

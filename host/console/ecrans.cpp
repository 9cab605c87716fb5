/*
 * Draws on whichever page of plat::P().ecran is current, and returns to yellow on black after each
 * coloured text. The notice and the bar both begin on a row of their own, ending a part-written
 * one first, and hand the caller a small record of where they were drawn. Later calls take that
 * record back, to erase the notice or to extend the bar.
 */
#include "host/console/ecrans.h"

#include <algorithm>

#include "base/nombres.h"
#include "platform/runtime.h"

namespace con {

void PageTravail() { plat::ChoisirPage(plat::P().ecran, 2); }
void PageMenu() { plat::ChoisirPage(plat::P().ecran, 1); }

void EffacerPageTravail() {
    plat::Ecran& e = plat::P().ecran;
    PageTravail();
    plat::Couleurs(kJaune, kNoir);
    plat::EffacerPage(e);
    const std::string& avis = plat::P().avisPageTravail;
    // One printed row per line of the notice: past the last newline find gives npos, which min
    // turns into the size. "ab\ncd" gives the slices 0-2 and 3-5, then debut is 6 and the loop
    // ends.
    for (size_t debut = 0; debut < avis.size();) {
        const size_t fin = std::min(avis.find('\n', debut), avis.size());
        plat::AfficherLigne(avis.substr(debut, fin - debut));
        debut = fin + 1;
    }
}

void AfficherCouleur(const std::string& texte, int16_t couleur, int16_t saut) {
    plat::CouleurAvant(plat::P().ecran, couleur);
    if (saut == 1) {
        plat::AfficherLigne(texte);
    } else {
        plat::Afficher(texte);
    }
    plat::Couleurs(kJaune, kNoir);
}

std::string Hexa2(int n) { return plat::Hexa2(n); }

}  // namespace con

namespace con {

namespace {
constexpr int16_t kCyanClair = 11;
constexpr int kCellulesBarre = 20;
constexpr uint8_t kCelluleVide = 176;
constexpr uint8_t kCellulePleine = 219;

std::string Compte(uint16_t fait, uint16_t total) {
    return " " + std::to_string(fait) + "/" + std::to_string(total) + " octets";
}
}  // namespace

AvisPose PoserAvis(const std::string& texte) {
    plat::Ecran& e = plat::P().ecran;
    if (plat::PageCourante(e).colonne != 1) plat::FinDeLigne();
    // A line that ended at the bottom row would scroll the page: the notice keeps to one row.
    const std::string ligne = texte.substr(0, plat::kColonnes - 1);
    AvisPose avis{true, e.page, plat::PageCourante(e).ligne, 0};
    AfficherCouleur(ligne, kCyanClair, 0);
    // Read after the printing, so that the notice's own output does not count as something printed
    // since.
    avis.version = e.version;
    return avis;
}

void RetirerAvis(const AvisPose& avis) {
    plat::Ecran& e = plat::P().ecran;
    // A default AvisPose has pose false and erases nothing.
    if (!avis.pose || e.page != avis.page || e.version != avis.version) return;
    plat::Page& p = plat::PageCourante(e);
    for (int c = 1; c <= plat::kColonnes; ++c)
        plat::CelluleDe(p, avis.ligne, c) = plat::Cellule{' ', e.avant, e.fond};
    plat::Localiser(e, avis.ligne, 1);
}

BarreLigne OuvrirBarreLigne(const std::string& libelle, uint16_t total) {
    plat::Ecran& e = plat::P().ecran;
    if (plat::PageCourante(e).colonne != 1) plat::FinDeLigne();
    plat::Afficher(libelle);
    BarreLigne barre{plat::PageCourante(e).ligne, plat::PageCourante(e).colonne, total, 0};
    plat::Afficher(std::string(kCellulesBarre, static_cast<char>(kCelluleVide)) + Compte(0, total));
    return barre;
}

void AvancerBarreLigne(BarreLigne& barre, uint16_t fait) {
    plat::Ecran& e = plat::P().ecran;
    // Computed in int, so 65535 * 20 does not overflow. The division rounds down: 300 of 1000
    // gives 6 cells, and the last cell fills only at the total. A total of 0 shows a full bar and
    // avoids dividing by zero.
    const int cellules = barre.total == 0 ? kCellulesBarre : fait * kCellulesBarre / barre.total;
    plat::Localiser(e, barre.ligne, barre.colonne + barre.cellules);
    if (cellules > barre.cellules) {
        plat::Afficher(std::string(static_cast<size_t>(cellules - barre.cellules), static_cast<char>(kCellulePleine)));
        barre.cellules = cellules;
    }
    plat::Localiser(e, barre.ligne, barre.colonne + kCellulesBarre);
    plat::Afficher(Compte(fait, barre.total));
}

}  // namespace con

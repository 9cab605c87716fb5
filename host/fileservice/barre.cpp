#include "host/fileservice/barre.h"

#include <cmath>
#include <string>

#include "platform/runtime.h"

namespace fic {

namespace {

constexpr int kCases = 20;
constexpr char kPlein = static_cast<char>(219);

// The bar being drawn: the column of its left edge and the cells already filled.
struct EtatBarre {
    int colonne = 1;
    int remplies = 0;
};
EtatBarre& Barre() {
    static EtatBarre barre;
    return barre;
}

std::string Rangee(uint8_t gauche, uint8_t milieu, uint8_t droite) {
    return static_cast<char>(gauche) + std::string(kCases, static_cast<char>(milieu)) + static_cast<char>(droite);
}

void DessinerCadre() {
    plat::Ecran& e = plat::P().ecran;
    EtatBarre& b = Barre();
    b.colonne = plat::ColonneCurseur(e);
    b.remplies = 0;
    plat::Afficher(Rangee(201, 205, 187));
    plat::FinDeLigne();
    plat::Localiser(e, plat::LigneCurseur(e), b.colonne);
    plat::Afficher(Rangee(186, ' ', 186));
    plat::FinDeLigne();
    plat::Localiser(e, plat::LigneCurseur(e), b.colonne);
    plat::Afficher(Rangee(200, 205, 188));
    plat::Localiser(e, plat::LigneCurseur(e) - 1, b.colonne + 1);
}

// Cells due after `fait` of `total`: the percentage rounded half to even (the default rounding
// mode), then whole fifths of it.
int CasesDues(uint16_t fait, uint16_t total) {
    if (total == 0) return 0;
    const double pourcent = std::nearbyint(static_cast<double>(fait) * 100.0 / total);
    const int k = static_cast<int>(pourcent) / 5;
    return k > kCases ? kCases : k;
}

void Avancer(uint16_t fait, uint16_t total) {
    plat::Ecran& e = plat::P().ecran;
    EtatBarre& b = Barre();
    const int k = CasesDues(fait, total);
    if (k == 0) return;
    if (k > b.remplies + 1) {
        plat::Localiser(e, plat::LigneCurseur(e), b.colonne + b.remplies + 1);
        plat::Afficher(std::string(static_cast<size_t>(k - b.remplies), kPlein));
    } else {
        // Also when k has not grown: the last cell is drawn again, as every byte updates the bar.
        plat::Localiser(e, plat::LigneCurseur(e), b.colonne + k);
        plat::Afficher(std::string(1, kPlein));
    }
    b.remplies = k;
}

}  // namespace

void BarreProgression(int16_t mode, uint16_t fait, uint16_t total) {
    if (mode == 0) {
        DessinerCadre();
    } else if (mode == 1) {
        Avancer(fait, total);
    }
}

}  // namespace fic

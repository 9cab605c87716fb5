#include "host/console/ecrans.h"

#include "base/formats.h"
#include "platform/runtime.h"

namespace con {

void PageTravail() { plat::ChoisirPage(plat::P().ecran, 2); }
void PageMenu() { plat::ChoisirPage(plat::P().ecran, 1); }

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

#include "host/fileservice/lenteur.h"

#include <string>

#include "base/couleurs.h"
#include "base/cp437.h"
#include "base/nombres.h"
#include "host/console/ecrans.h"
#include "platform/runtime.h"

namespace fic {

namespace {
bool dejaDit = false;
}  // namespace

void NoterDureeBloc(long longueur, double secondes) {
    if (dejaDit || longueur < kOctetsPourJuger) return;
    const double parOctet = secondes / static_cast<double>(longueur + 4);
    if (parOctet <= kSecondesParOctetLent) return;
    dejaDit = true;
    con::AfficherCouleur(plat::Cp437("Bloc lent : " + plat::Decimal(parOctet * 1000.0, 1) +
                                     " ms par octet au lieu d'environ 2. La latence de "
                                     "l'adaptateur USB-série en est la cause probable : voyez kestran --diagnostic."),
                         plat::kRougeClair, 1);
}

void OublierLenteur() { dejaDit = false; }

}  // namespace fic

/*
 * Turns the timing of a sent block into at most one on-screen warning, worded according to whether
 * the fast loader was chosen. The flag that silences later calls lasts until OublierLenteur clears
 * it.
 */
#include "host/fileservice/lenteur.h"

#include <string>

#include "base/couleurs.h"
#include "base/cp437.h"
#include "base/nombres.h"
#include "host/console/ecrans.h"
#include "host/link/choix_chargeur.h"
#include "platform/runtime.h"

namespace fic {

namespace {
bool dejaDit = false;
}  // namespace

void NoterDureeBloc(long longueur, double secondes) {
    if (dejaDit || longueur < kOctetsPourJuger) return;
    // The framing bytes cost time on the line too, so they count in the average: 256 data bytes in
    // 4.16 s is 4.16 / 260, or 16 ms per byte, twice the limit, while 2.08 s sits exactly on it
    // and stays silent.
    const double parOctet = secondes / static_cast<double>(longueur + 4);
    if (parOctet <= kSecondesParOctetLent) return;
    dejaDit = true;
    // The fast loader sends a block back to back, so the adapter's latency no longer counts.
    const std::string rapide = dai::ChargeurRapideChoisi()
                                   ? " Le chargeur rapide n'en souffre pas : bootez-le (b, B ou a) avant de charger."
                                   : " Le chargeur rapide n'en souffre pas : relancez kestran avec --rapide.";
    con::AfficherCouleur(plat::Cp437("Bloc lent : " + plat::Decimal(parOctet * 1000.0, 1) +
                                     " ms par octet au lieu d'environ 2. La latence de "
                                     "l'adaptateur USB-série en est la cause probable : voyez kestran --diagnostic." +
                                     rapide),
                         plat::kRougeClair, 1);
}

void OublierLenteur() { dejaDit = false; }

}  // namespace fic

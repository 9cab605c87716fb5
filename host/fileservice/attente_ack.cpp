#include "host/fileservice/attente_ack.h"

#include <algorithm>

#include "host/fileservice/protocole.h"
#include "host/link/primitives.h"
#include "platform/runtime.h"

namespace fic {

namespace {

constexpr int kBitOctetRecu = plat::kLsrOctetRecu;

bool PrendreEchap() {
    auto& tampon = plat::P().touches.tampon;
    const auto echap = std::find(tampon.begin(), tampon.end(), plat::kToucheEchap);
    if (echap == tampon.end()) return false;
    tampon.erase(echap);
    return true;
}

}  // namespace

bool AttendreACKouEchap(unsigned reprises) {
    for (;;) {
        plat::Servir();
        if (PrendreEchap() || dai::ReprisesLigne() != reprises) return false;
        if ((dai::Inp(dai::PortLSR) & kBitOctetRecu) == 0) {
            plat::Veiller();
            continue;
        }
        // An ACK from a line taken back while it was read comes from a DAI outside the block.
        if (dai::Inp(dai::PortRBR) == kACK) return dai::ReprisesLigne() == reprises;
    }
}

}  // namespace fic

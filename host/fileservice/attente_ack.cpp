/*
 * Compares the line count first, so a block begun before the line was lost ends the exchange
 * without waiting.
 */
#include "host/fileservice/attente_ack.h"

#include "host/fileservice/protocole.h"
#include "host/link/primitives.h"
#include "host/link/primitives_echange.h"

namespace fic {

bool AttendreACKouEchap(unsigned reprises) {
    if (dai::ReprisesLigne() != reprises) {
        dai::FinirEchange(false);
        return false;
    }
    return dai::AttendreDansEchange(kACK, "ACK du bloc", true);
}

}  // namespace fic

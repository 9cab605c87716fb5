// The DAI's request for the next byte of a block, with a way out for the operator.
#pragma once

namespace fic {

// Drops received bytes until an ACK (true), or until Escape is pressed or the line is no longer
// the one of `reprises` (dai::ReprisesLigne() when the exchange began): false. Escape is the one
// key it takes: every other key stays waiting for the next keyboard read.
bool AttendreACKouEchap(unsigned reprises);

}  // namespace fic

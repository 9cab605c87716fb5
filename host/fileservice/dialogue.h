// The framing of every dialogue with the DAI (ENQ, ACK, SO ... SI, ACK) and the coloured line of
// the traffic trace that each control byte and request field leaves on the work page.
#pragma once

#include <cstdint>
#include <string>

namespace fic {

// 14 when the dialogue is open, 27 on Escape while waiting for ENQ, kFinEchange when the exchange
// was given up or lost while waiting for SO, or the byte that came where SO was expected.
int16_t DebDial();
// 15 when closed, 27 once the exchange is over (no ACK is sent then).
int16_t FinDial();
// The close once the SI has been read: its trace line, the ACK and the rule under the dialogue.
void ConclureDial();
void TraceEchange(int16_t direction, int16_t phase, const std::string& texte);

}  // namespace fic

// A serial device lost while kestran runs (a USB adapter unplugged, a hub reset): the work page
// says so, and the line itself tries its path again from the servicing pass while whatever runs
// goes on; the work page says so again when it is back.
#pragma once

#include "platform/ligne_serie.h"

namespace con {

// The line's event handler (plat::LigneSerie::surEvenement). While the device is out, Escape
// ends the run with the loss message (status 1); other keys are dropped, so that nothing typed
// at a dead line runs once it is back. Function keys are served as in any other wait.
void SuivreLigne(plat::LigneSerie& ligne, plat::EvenementLigne evenement);

}  // namespace con

// The file service: answers the DAI's LOAD, RBLK and EOT dialogues until Escape.
#pragma once

#include "host/fileservice/acces_fic.h"  // AccesFic, whose ModeAcces::Remise start-up calls

namespace fic {

// Runs until Escape while waiting for a dialogue; a request code it does not know gives its
// exchange up, and the service waits for the DAI's next dialogue.
void GererFichiers();

}  // namespace fic

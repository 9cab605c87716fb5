// The file service: answers the DAI's LOAD, RBLK and EOT dialogues until Escape.
#pragma once

#include "host/fileservice/acces_fic.h"  // AccesFic, whose mode 0 start-up calls

namespace fic {

// Runs until Escape while waiting for a dialogue; a request code it does not know ends the
// program.
void GererFichiers();

}  // namespace fic

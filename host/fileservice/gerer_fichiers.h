// The file service: answers the DAI's LOAD, RBLK and EOT dialogues until Escape.
#pragma once

#include <cstdint>
#include <string>

namespace fic {

void GererFichiers();
// The one data file being served, kept across runs of the service. Mode 0 resets it.
int16_t AccesFic(int16_t mode, int16_t type, const std::string& nom);

}  // namespace fic

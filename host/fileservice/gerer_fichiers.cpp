#include "host/fileservice/gerer_fichiers.h"

namespace fic {

void GererFichiers() {}
int16_t AccesFic(int16_t, int16_t, const std::string&) { return -1; }

}  // namespace fic

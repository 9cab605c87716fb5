#include "host/link/boot.h"

namespace dai {

void EnvoyerBoot(int32_t, const std::string&, const ImageChargeur&) {}
void LibererDAI() {}
void PrendreDAI() {}

}  // namespace dai

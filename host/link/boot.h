// Taking control of a freshly reset DAI, giving it back, and booting the loader into it.
#pragma once

#include <cstdint>
#include <string>

#include "host/link/chargeur_dai.h"

namespace dai {

void EnvoyerBoot(int32_t origine, const std::string& entree, const ImageChargeur& image);
void LibererDAI();
void PrendreDAI();

}  // namespace dai

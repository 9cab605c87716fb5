// Taking control of a freshly reset DAI, giving it back, and booting the loader into it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/link/chargeur_dai.h"

namespace dai {

// The DAI BASIC line that receives the first stage at `origine` and calls it at `entree`;
// it ends with a carriage return alone.
std::string LigneBoot(int32_t origine, const std::string& entree);

// Types the boot line, then sends the two stages of `image` (the second stage's length first). Escape during either
// wait for the DAI's signal ends the boot there, with a line on the screen saying which signal was missing.
void EnvoyerBoot(int32_t origine, const std::string& entree, std::span<const uint8_t> image);
void LibererDAI();
void PrendreDAI();

}  // namespace dai

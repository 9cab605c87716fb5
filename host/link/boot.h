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

// Types the boot line, then sends the two stages of `image` (the second stage's length first),
// showing each on the work page (the line as it is typed, each stage on a bar). A wait for the
// DAI's signal that lasts says so on a line of its own; Escape during it, or the line lost since
// the boot began, ends the boot there, with a line saying which signal was missing.
void EnvoyerBoot(int32_t origine, const std::string& entree, std::span<const uint8_t> image);
void LibererDAI();
void PrendreDAI();

}  // namespace dai

// Which family of loader builds the boot commands send: the normal ones, or the fast ones
// (kestran --rapide) whose RBLK takes a block streamed at line speed.
#pragma once

#include <cstdint>
#include <string>

#include "host/link/chargeur_rapide.h"

namespace dai {

void ChoisirChargeurRapide(bool rapide);
bool ChargeurRapideChoisi();
// Whether the fast loader's blocks go compressed when that is shorter (the default).
void ChoisirCompression(bool compresser);
bool CompressionChoisie();

// Boots the build of the chosen family for `origine`, on a work page cleared of what an earlier
// boot said. The fast one says so on the work page,
// with `version` as the menu line names the build ("2EC", "2000", "A000").
void EnvoyerBootChoisi(int32_t origine, const std::string& entree, const ImageChargeur& normale,
                       const ImageRapide& rapide, const std::string& version);

}  // namespace dai

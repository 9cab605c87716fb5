// What the loader's installer must leave behind, checked after the boot line's CALLM returns.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/cpu.h"
#include "sim/rapports.h"

namespace daisim {

struct Installation {
    uint16_t origine = 0;
    uint16_t taille = 0x136;  // the loader's bytes, both stages: the first stage's count + 48
    Registres avant;          // at the CALLM
    Registres apres;          // on return
    bool routineFirmwareAppelee = false;
};

std::vector<Controle> VerifierInstallation(const std::array<uint8_t, 65536>& memoire, const Installation& i);

}  // namespace daisim

// Reports as short French texts, for a person watching daisim's console.
#pragma once

#include <string>

#include "sim/rapports.h"

namespace daisim {

std::string EnFrancais(const Evenement& e);

}  // namespace daisim

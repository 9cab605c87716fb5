// Reports as JSON, one object a line, for tests and scripts.
#pragma once

#include <string>

#include "sim/rapports.h"

namespace daisim {

std::string EnJson(const Evenement& e);
// A line of its own that carries only a kind and a message (start-up, unplugging).
std::string JsonSimple(const std::string& evenement, const std::string& cle, const std::string& valeur);

}  // namespace daisim

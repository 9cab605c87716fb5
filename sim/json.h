// Reports as JSON, one object a line, for tests and scripts.
#pragma once

#include <string>

#include "sim/rapports.h"

namespace daisim {

std::string EnJson(const Evenement& e);

}  // namespace daisim

// System errors in French words, for the messages of the command-line modes.
#pragma once

#include <string>

namespace depot {

std::string TexteErreurSysteme(int err);

}  // namespace depot

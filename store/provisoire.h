// The first step of every write of the store (an imported file, a rebuilt catalogue): the bytes
// in a hidden file of this process, flushed, before anything takes a lock or a name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace depot {

// 0 with the hidden file's name in `nom`, or the errno (the file is then gone).
int EcrireProvisoire(const std::vector<uint8_t>& octets, std::string& nom);

}  // namespace depot

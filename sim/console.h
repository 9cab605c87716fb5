// Where daisim's reports go: JSON lines for programs, French sentences on a terminal, and
// optionally a JSON journal file as well.
#pragma once

#include <cstdio>
#include <string>

#include "sim/rapports.h"

namespace daisim {

struct Console {
    bool json = true;
    std::FILE* journal = nullptr;
};

void Publier(Console& c, const Evenement& e);

// The terminal's width on standard output, or 0 when it is not a terminal.
int LargeurSortie();

}  // namespace daisim

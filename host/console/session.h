// One run of kestran on the devices it is given: start-up, the main loop, and the end of the
// run however it comes (Escape, a command that stops the program, a lost line, a signal).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/console/kestran.h"
#include "platform/runtime.h"

namespace con {

struct FinKestran {
    int code = 0;
    std::string message;    // to show once the terminal is given back (code page 437)
    int64_t captures = -1;  // bytes captured, when the main loop ended on Escape
};

// Never throws. `avis`: lines (code page 437) left on the work page at start, for the user who
// goes there (what the set-up found wrong with the line).
FinKestran ExecuterKestran(const plat::Pieces& pieces, const std::string& fichierCapture = kFichierCapture,
                           const std::vector<std::string>& avis = {});

}  // namespace con

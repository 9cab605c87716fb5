// One run of tombril on the devices it is given, ended however it comes (Escape, a failing file,
// a signal). No serial line and no function keys.
#pragma once

#include <functional>
#include <string>

#include "platform/clavier.h"
#include "platform/ecran.h"
#include "platform/horloge.h"

namespace tom {

struct PiecesTombril {
    plat::Horloge* horloge = nullptr;
    plat::SourceClavier* clavier = nullptr;
    std::function<void(const plat::Ecran&)> dessiner;  // empty: nothing drawn
};

struct FinTombril {
    int code = 0;
    std::string message;  // to show once the terminal is given back (code page 437)
};

// Never throws.
FinTombril ExecuterTombril(const PiecesTombril& pieces);

}  // namespace tom

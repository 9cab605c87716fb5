// tombril's colours: light grey on black for everything, light red for the conversion's title
// and closing lines.
#pragma once

#include "base/couleurs.h"

namespace tom {

inline constexpr int kGrisClair = plat::kGrisClair;
inline constexpr int kRougeClair = plat::kRougeClair;
inline constexpr int kNoir = plat::kNoir;

}  // namespace tom

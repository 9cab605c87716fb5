// tombril's colours: light grey on black for everything, light red for the conversion's title
// and closing lines.
#pragma once

namespace tom {

inline constexpr int kGrisClair = 7;
inline constexpr int kRougeClair = 12;
inline constexpr int kNoir = 0;

}  // namespace tom

// The sixteen colours of the PC's text palette, by the numbers the programs print with.
#pragma once

namespace plat {

inline constexpr int kNoir = 0;
inline constexpr int kBleu = 1;
inline constexpr int kVert = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRouge = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kMarron = 6;
inline constexpr int kGrisClair = 7;
inline constexpr int kGrisFonce = 8;
inline constexpr int kBleuClair = 9;
inline constexpr int kVertClair = 10;
inline constexpr int kCyanClair = 11;
inline constexpr int kRougeClair = 12;
inline constexpr int kMagentaClair = 13;
inline constexpr int kJaune = 14;
inline constexpr int kBlanc = 15;

}  // namespace plat

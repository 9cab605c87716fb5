// Code page 437, the PC screen's character set: its glyphs as Unicode, and source texts
// (written in UTF-8) turned into the single bytes that the programs print.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Unicode code point of each byte as the PC screen shows it (0-31 as its graphic glyphs, 127 the house).
char32_t UnicodeDe(uint8_t octet);

// UTF-8 text to code page 437 bytes; a character the code page lacks becomes '?'.
std::string Cp437(std::string_view utf8);

// Code page 437 bytes to UTF-8, for texts shown outside the screen model (the shell's terminal).
std::string Utf8De(std::string_view cp437);

}  // namespace plat

// How a terminal whose locale is not UTF-8 shows the code page 437 screen: box and shade glyphs
// as ncurses' line-drawing characters (named by their VT100 letter, as ACS_* are), every other
// glyph as the plain ASCII letter nearest to it (é as e, ü as u).
#pragma once

#include <cstdint>

namespace plat {

struct Repli {
    char ascii;  // the printable ASCII character to show, when `acs` is 0
    char acs;    // the VT100 line-drawing letter ('q' horizontal line, 'a' shade...), or 0
};

Repli RepliDe(uint8_t octet);

}  // namespace plat

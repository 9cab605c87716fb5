// The progress bar of a block on its way to the DAI: a frame of 3 rows by 22 columns drawn at the
// cursor, with 20 cells that fill as the bytes go.
#pragma once

#include <cstdint>

namespace fic {

// Mode 0 draws the empty frame at the cursor and leaves the cursor on its first cell; mode 1
// brings the bar to `fait` out of `total` (both unsigned).
void BarreProgression(int16_t mode, uint16_t fait, uint16_t total);

}  // namespace fic

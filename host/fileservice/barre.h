// The progress bar of a block on its way to the DAI: a frame of 3 rows by 22 columns drawn at the
// cursor, with 20 cells that fill as the bytes go, and beside it the bytes done of the total, the
// rate and the time left (a block of the normal loader takes up to a minute).
#pragma once

#include <cstdint>
#include <string>

namespace fic {

// Mode 0 draws the empty frame at the cursor and leaves the cursor on its first cell; mode 1
// brings the bar to `fait` out of `total` (both unsigned).
void BarreProgression(int16_t mode, uint16_t fait, uint16_t total);
// The cursor sits on the bar's first row of cells; the text goes on below the bar. The label
// line is kept out of the way while the cursor passes the bar's bottom row. Nothing without a bar
// drawn since the last call.
void QuitterBarre();
bool BarreOuverte();

// The tally of one file served to the DAI: the bars' bytes from now on, for the catalogue's `nom`
// and the data file `nomDos`; the summary line (names, bytes, time since the tally began, rate)
// once the file is done. Without a tally open, the summary prints nothing.
void CompterFichier(const std::string& nom, const std::string& nomDos);
void ResumerFichier();
// The file closed otherwise (given up, refused, cut off): no summary.
void OublierFichier();
// "1234/16384 octets" for `fait` of `total`; with `ecoule` seconds of at least one, the rate and
// the time left at that rate.
std::string TexteProgression(uint16_t fait, uint16_t total, double ecoule);

}  // namespace fic

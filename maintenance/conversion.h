// Rebuilding TOC from the old catalogue OLDTOC, entry by entry, listing each one.
#pragma once

namespace tom {

// Does nothing but say so when OLDTOC is missing or holds no entry.
void ConversionTOC();
// Command n: a blank TOC, the old one kept as TOC.bak first when it held a catalogue.
void NouveauTOC();
// The same, for the conversion too: false, after the line that says why, when it was refused.
bool RemplacerTOC();

}  // namespace tom

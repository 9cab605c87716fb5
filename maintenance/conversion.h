// Rebuilding TOC from the old catalogue OLDTOC, entry by entry, listing each one.
#pragma once

namespace tom {

void ConversionTOC();

}  // namespace tom

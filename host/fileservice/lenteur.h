// A block that crawls. The file service makes one round trip per byte, so an adapter that holds
// received bytes (a USB-serial chip's latency timer, 16 ms by default) multiplies the time of a
// load by seven or eight; the user is told once per run, with where to look.
#pragma once

#include <cstdint>

namespace fic {

// Past this time per byte, over a block long enough to tell, the block was slow.
inline constexpr double kSecondesParOctetLent = 0.008;
inline constexpr long kOctetsPourJuger = 64;

// A block of `longueur` data bytes has been sent in `secondes` (its four framing bytes too).
// Prints the notice on the current page the first time a block was slow.
void NoterDureeBloc(long longueur, double secondes);
// The notice counts as not yet shown (a fresh run, in tests).
void OublierLenteur();

}  // namespace fic

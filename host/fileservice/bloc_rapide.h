// The block of the fast loader (request code 5): the next block of the open data file sent back
// to back at line speed, with its lines and progress bar on the work page as for RBLK. The DAI
// answers with a result byte before its SI (kResultat...): the block's fate is the DAI's word.
// A DAI that lost a byte on the way waits for it; the PC makes up the count with filler bytes
// until the result comes, and the DAI fails the block.
#pragma once

#include "base/protocole_dai.h"

namespace fic {

inline constexpr int16_t kResultatPasse = plat::kResultatPasse;
inline constexpr int16_t kResultatLongueur = plat::kResultatLongueur;
inline constexpr int16_t kResultatBlocFaux = plat::kResultatBlocFaux;
inline constexpr int16_t kResultatDebordement = plat::kResultatDebordement;

enum class IssueRapide {
    Passe,      // the DAI received the block: SI waits for the caller's FinDial
    Incomplet,  // the DAI failed the block, or the file gave out under it; SI waits for FinDial;
                // the load is over
    Abandonne,  // Escape, the line was lost, or the dialogue is already closed: nothing more of it
};

// A block on its way: when it began, how many bytes left, and whether it was the refusal.
struct FluxBloc {
    double debut = 0;
    long octets = 0;
    bool refus = false;
    long decodes = 0;  // bytes the DAI decodes after the last one came (a compressed block)
    long charges = 0;  // the block's length, for a bar that follows the DAI (0: no bar)
};

// Sends the block (or the refusal that a missing or faulty block gets) and waits for the DAI's
// result byte. A stored checksum that does not match stops the program, as for RBLK.
IssueRapide EnvoyerBlocRapide();

// The bytes of `f` that the DAI holds `ecoule` seconds after the block began to leave, paced by
// the line at 9600 baud and the DAI's decoding: kestran writes a block at once, and the OS and a
// USB adapter's buffers would make its writes run far ahead of the DAI. Never the whole block,
// which only the DAI's result byte says.
long ChargesEstimes(const FluxBloc& f, double ecoule);

// Waits for the DAI's result byte after the block `f`, reading it; SI is left for FinDial. Past
// the time the block needs to cross the line and 100 ms, filler bytes go out every 20 ms. On a
// failed block, on Escape and on a lost line, whatever has not yet left is dropped from the line.
// With `f.charges`, a progress bar shows the bytes the DAI has loaded meanwhile (ChargesEstimes),
// full once its result says so, and a block that passed compressed gets its line: bytes on the
// line, bytes loaded, the time.
IssueRapide AttendreResultat(const FluxBloc& f, unsigned reprises);

}  // namespace fic

// The block of the fast loader (request code 5): the next block of the open data file sent back
// to back at line speed, with its lines and progress bar on the work page as for RBLK. A DAI that
// lost a byte on the way waits for it; the PC makes up the count with filler bytes until the
// DAI's SI comes, and the DAI fails the block.
#pragma once

namespace fic {

enum class IssueRapide {
    Passe,      // the DAI's SI came on time: the caller closes the dialogue
    Incomplet,  // the DAI failed the block (filler was needed, or it closed before the block could
                // reach it); SI waits for the caller's FinDial; the load is over
    Abandonne,  // Escape, or the line was lost: nothing more of this dialogue
};

// Sends the block (or the refusal that a missing or faulty block gets) and waits for the DAI's
// SI without reading it. A stored checksum that does not match stops the program, as for RBLK.
IssueRapide EnvoyerBlocRapide();

}  // namespace fic

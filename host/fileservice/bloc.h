// One block of a data file on its way to the DAI: its length, its checksums and its progress bar
// on the work page, each byte given to the DAI on the DAI's own ACK.
#pragma once

#include <cstdint>
#include <string>

namespace fic {

enum class IssueBloc { Passe, Abandonne, Coupe };

// Where a block's bytes come from: read one at a time, each at its place in the block, as the
// file service reads its data file.
struct SourceBloc {
    virtual ~SourceBloc() = default;
    // The next byte; 0 once the source gave out.
    virtual int16_t Octet() = 0;
    // The next byte where it is a checksum: read where it lies at that moment, so that a source
    // cut under the block gives out there at the latest.
    virtual int16_t OctetDeControle() { return Octet(); }
    // The source gave out during the block: what followed was filler.
    virtual bool Coupee() const = 0;
    // The data file, for the stop notice of a checksum that does not match.
    virtual std::string Nom() const = 0;
};

// Passes the block at the source's read position. With
// `envoi` each byte waits for the DAI's ACK and is sent; without, the block is only read, shown
// and checked. A stored checksum that does not match stops the program. Abandonne: the operator
// pressed Escape during an ACK wait, or the line was lost and taken back during the block, and
// nothing more of the block was sent. Coupe: the source gave out during the block; the DAI got
// filler bytes and a checksum that cannot match, at the length or at the end of the data.
IssueBloc PasserBloc(SourceBloc& source, bool envoi);

// The same block for the fast loader: every byte sent at once, back to back, with the same lines,
// checks and cut-off handling; `envoyes` gets the count of bytes that left, `charges` the block's
// length when it passed, for the bar that follows it across the line (AttendreResultat).
// Abandonne only when the line was lost and taken back while the block went out.
IssueBloc DiffuserBloc(SourceBloc& source, long& envoyes, long& charges);

// The same, the block read and checked first, then sent compressed when that is shorter on the
// line (a block cut off by its file goes as it is, to fail as it would). `decodes` gets the
// bytes the DAI decodes after the last one arrived: the block's length, or 0 when it went plain;
// `charges` the block's length once read whole (0 for a block cut off or given up).
IssueBloc DiffuserBlocCompresse(SourceBloc& source, long& envoyes, long& decodes, long& charges);

// The answer to a block that cannot be served: the length 0 0 and a length checksum that does not
// match, so that the DAI's loader fails the block at once and closes the dialogue. `flux`: sent at
// once (the fast loader), else each on the DAI's ACK; `envoyes` gets the count that left.
IssueBloc RefuserBloc(bool flux, long& envoyes);

}  // namespace fic

// The compressed form of a fast block, as the DAI's loader decodes it in place.
//
// The stream is a run of tokens followed by a raw tail. A token byte T:
//   00h-7Fh  T + 1 literal bytes follow (1 to 128);
//   80h-BFh  a match of (T & 3Fh) + 3 bytes (3 to 66), one byte o after: distance o + 1 (1-256);
//   C0h-FFh  the same with two bytes after, high then low: distance o + 1 (1-65536).
// The DAI receives the whole stream into the last bytes of the block's own space and decodes it
// from there to the block's start, writing at w and reading at r; it stops once w has reached r.
// The compressor cuts the tokens where w first reaches r and sends what follows raw: those bytes
// already sit where they belong, and that tail never compresses (past that point the stream
// grows at least as fast as the output). Every token is checked to write inside the block, so a
// stream that passed its checksum and is still wrong makes a wrong block, never a write outside.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lzdai {

inline constexpr int kLitteraux = 128;  // the longest literal run
inline constexpr int kCopieMin = 3;     // the shortest match
inline constexpr int kCopieMax = 66;    // the longest match
inline constexpr int kDistanceCourte = 256;
inline constexpr int kDistanceMax = 65536;
inline constexpr uint8_t kJetonCopie = 0x80;
inline constexpr uint8_t kJetonLointain = 0x40;

// The stream for `donnees` (its raw tail included). A block that does not compress gives the
// block itself (all tail).
std::vector<uint8_t> Compresser(std::span<const uint8_t> donnees);

enum class Decodage {
    Juste,            // the block decoded
    HorsBloc,         // a token would write past the block's end: the DAI refuses it too
    LectureHorsBloc,  // the stream ran past the block's end or a match reached before its start:
                      // the DAI would read memory outside the block and fail the block's checksum
    TropLong,         // the stream is empty or longer than the block: the DAI refuses it
};

// The DAI's decoder, step for step: `bloc` (n bytes) gets the stream in its last bytes and is
// decoded in place. What is in `bloc` before does not matter to a good stream.
Decodage Decompresser(std::span<const uint8_t> flux, std::span<uint8_t> bloc);

}  // namespace lzdai

namespace lzdai {

// What follows the DAI's ACK for a compressed fast block of `donnees` sent as `flux`: the block's
// length, a length checksum that leaves plat::kSommeBlocCompresse, the stream's length and its
// checksum, the stream, its checksum, and the block's own checksum (`checksumBloc`).
std::vector<uint8_t> Trame(std::span<const uint8_t> donnees, std::span<const uint8_t> flux, uint8_t checksumBloc);

// The bytes that the frame adds to its stream, against the 4 of a plain fast block.
inline constexpr size_t kEnTeteTrame = 8;
inline constexpr size_t kEnTeteBloc = 4;

// The frame when it is shorter on the line than the plain block, else empty: a block of 65536
// bytes or more, or one that does not shrink, goes as it is.
std::vector<uint8_t> TrameSiPlusCourte(std::span<const uint8_t> donnees, uint8_t checksumBloc);

// The same, kept for the last blocks asked (keyed by their whole content and checksum, so that a
// changed file is compressed again): a second load of a file costs no compression.
const std::vector<uint8_t>& TrameEnCache(std::span<const uint8_t> donnees, uint8_t checksumBloc);
// The two halves of it, for a cache of its own on top: the frame kept in memory for that block or
// nullptr, and a frame to keep (the oldest goes past a few files' worth).
const std::vector<uint8_t>* TrameEnMemoire(std::span<const uint8_t> donnees, uint8_t checksumBloc);
const std::vector<uint8_t>& GarderEnMemoire(std::span<const uint8_t> donnees, uint8_t checksumBloc,
                                            std::vector<uint8_t> trame);
// Forgets every frame kept, as a new run of the program starts.
void OublierTrames();

// True when `trame` is a frame that the DAI decodes to exactly `donnees` with the checksum given,
// and shorter on the line than the plain block: a frame from outside (a cache on disk) may be used.
bool TrameJuste(std::span<const uint8_t> donnees, uint8_t checksumBloc, std::span<const uint8_t> trame);

}  // namespace lzdai

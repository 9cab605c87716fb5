// The compressed frames of a data file kept on disk beside it, so that a load after a restart of
// kestran costs no compression. A hidden file per data file (".kestran-lz-00001" for 00001) holds
// one entry per compressed block: its length, checksum and a hash of its bytes, then its frame (a
// block that goes plain has none, nor a file of such blocks). An entry is used only once its frame
// decodes to the block as it
// is now: a changed data file, or a damaged or foreign cache file, gets its block compressed again
// and its entry written anew. A store that cannot be written keeps the frames in memory only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fic {

// The frame for the block `donnees` (checksum `checksumBloc`) of the data file `fichierDonnees`,
// or empty when the block goes plain; from memory, else from the file's cache, else compressed
// (and then written to the cache).
const std::vector<uint8_t>& TrameGardee(const std::string& fichierDonnees, std::span<const uint8_t> donnees,
                                        uint8_t checksumBloc);

// The cache file's name for `fichierDonnees`.
std::string NomCacheTrames(const std::string& fichierDonnees);

}  // namespace fic

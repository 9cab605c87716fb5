// The passes after the first. The DAI's checksum is weak (two bit errors can cancel), so a file
// whose bits were not all clear is kept only when a second reading with other settings gives the
// same bytes; and a file that failed is read again with other settings, part by part, until every
// part has passed its checks. Only the stretch of that file is read again.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cassette/fichier_trouve.h"

namespace cassette {

// The recording's samples, one channel, by position: so that a stretch can be read again.
class Source {
public:
    virtual ~Source() = default;
    // Samples from `debut` on into `sortie`: how many, 0 at the end, -1 when reading failed.
    virtual long Lire(int64_t debut, std::span<float> sortie) = 0;
};

class SourceMemoire : public Source {
public:
    explicit SourceMemoire(std::span<const float> echantillons) : echantillons(echantillons) {}
    long Lire(int64_t debut, std::span<float> sortie) override;

private:
    std::span<const float> echantillons;
};

// What several readings of one file give together. Each part (the type byte, each block) is taken
// from a reading in which it passed its checks with no doubtful bit, or in which it passed and
// another reading gave the same bytes. When that leaves a part unsettled, the best reading is
// kept: a good one becomes Douteux, with the places where readings disagree.
FichierTrouve Juger(const std::vector<FichierTrouve>& lectures);

// The gaps between the files found (the whole recording when there are none) read again with the
// settings that filter, in case hum or hiss hid every leader there; the files found join
// `trouves`, in order. Silence costs little to read. False when the source failed.
bool Rechercher(std::vector<FichierTrouve>& trouves, Source& source, double frequence, int64_t total);

// The stretches of long leaders that led to no file (`amorces`, in samples: a noise burst in the
// sync byte, a dull leader) read again with the other settings; the files found there join
// `trouves`, in order. False when the source failed.
bool Reprendre(std::vector<FichierTrouve>& trouves, std::vector<double> amorces, Source& source, double frequence,
               int64_t total);

// Every file that failed or has doubtful bits is read again over its stretch with the other
// settings until it is settled; `total` is the recording's length in samples. False when the
// source failed (the files are then as the first reading left them).
bool Relire(std::vector<FichierTrouve>& trouves, Source& source, double frequence, int64_t total);

}  // namespace cassette

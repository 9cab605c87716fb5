// Which channel of a recording carries the signal: the one asked for, both mixed, or by default
// the louder (a stereo recording of a mono deck often has the signal on one side only).
#pragma once

#include <span>
#include <vector>

namespace cassette {

enum class Canal { PlusFort, Gauche, Droit, Mix };

// The energy of each channel, summed over blocks of interleaved frames.
struct Energies {
    std::vector<double> somme;
    void Ajouter(std::span<const float> trames, int canaux);
    int PlusFort() const;  // index of the louder channel; 0 when none
};

// The channel to decode: its index, or -1 for the mean of all.
int IndexCanal(Canal canal, int canaux, const Energies& energies);

// One channel (or the mean of all, for -1) out of interleaved frames; replaces `sortie`.
void ExtraireCanal(std::span<const float> trames, int canaux, int index, std::vector<float>& sortie);

}  // namespace cassette

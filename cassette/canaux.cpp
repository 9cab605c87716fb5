/*
 * Sums each channel's squared samples over successive blocks, turns the requested choice into an
 * index, then takes that channel or the mean out of the interleaved frames. The energies must be
 * accumulated before the louder channel is asked for.
 */
#include "cassette/canaux.h"

#include <algorithm>

namespace cassette {

void Energies::Ajouter(std::span<const float> trames, int canaux) {
    if (canaux < 1) return;
    somme.resize(static_cast<size_t>(canaux), 0.0);
    // An incomplete frame at the end of a block is dropped, not carried into the next call.
    for (size_t i = 0; i + static_cast<size_t>(canaux) <= trames.size(); i += static_cast<size_t>(canaux))
        for (int c = 0; c < canaux; ++c)
            somme[c] += static_cast<double>(trames[i + c]) * trames[i + c];
}

int Energies::PlusFort() const {
    int meilleur = 0;
    // The strict comparison keeps the lowest index on a tie, and 0 while nothing has been summed.
    for (size_t c = 1; c < somme.size(); ++c)
        if (somme[c] > somme[meilleur]) meilleur = static_cast<int>(c);
    return meilleur;
}

int IndexCanal(Canal canal, int canaux, const Energies& energies) {
    // A mono recording has only index 0, so asking for the right channel or the mix still gives
    // that one.
    if (canaux <= 1) return 0;
    switch (canal) {
        case Canal::Gauche: return 0;
        case Canal::Droit: return 1;
        case Canal::Mix: return -1;
        case Canal::PlusFort: break;
    }
    return energies.PlusFort();
}

void ExtraireCanal(std::span<const float> trames, int canaux, int index, std::vector<float>& sortie) {
    const size_t n = canaux > 0 ? trames.size() / static_cast<size_t>(canaux) : 0;
    sortie.resize(n);
    if (canaux == 1) {
        std::copy(trames.begin(), trames.begin() + static_cast<long>(n), sortie.begin());
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const float* t = trames.data() + i * static_cast<size_t>(canaux);
        if (index >= 0) {
            sortie[i] = t[index];
            continue;
        }
        float s = 0;
        for (int c = 0; c < canaux; ++c)
            s += t[c];
        sortie[i] = s / static_cast<float>(canaux);
    }
}

}  // namespace cassette

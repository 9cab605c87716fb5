// A DAI file turned into the signal a DAI's ROM writes for it: silence, the leader, the sync bit
// and byte, the file's bytes most significant bit first, the trailer, silence. Then the signal
// turned into samples at any rate, as a square wave whose edges fall between samples.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace cassette {

enum class Niveau : int8_t { Bas = -1, Silence = 0, Haut = 1 };  // Haut: the level the ROM reads as 1

// Each stretch of constant level, in CPU cycles, in order.
using SortieSignal = std::function<void(Niveau, double cycles)>;
void EncoderSignal(std::span<const uint8_t> fichier, const SortieSignal& sortie);

// The square wave sampled at `frequence`, each sample the mean level over its own interval, so
// that the edges keep their place between samples.
class Rendu {
public:
    // `hautPositif`: the ROM's high level as positive samples (the polarity of MAME's recordings);
    // a real DAI's output is the other way round.
    Rendu(double frequence, bool hautPositif, float amplitude);
    // Appends the samples that the stretch completes.
    void Ajouter(Niveau niveau, double cycles, std::vector<float>& sortie);
    // The last, partly covered sample.
    void Finir(std::vector<float>& sortie);

private:
    double echantillonsParCycle;
    float niveauHaut;
    double couvert = 0;  // part of the current sample already covered
    double cumul = 0;    // its level times the part covered
};

}  // namespace cassette

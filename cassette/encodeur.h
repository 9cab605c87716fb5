// A DAI file turned into the signal a DAI's ROM writes for it: silence, the leader, the sync bit
// and byte, the file's bytes most significant bit first, the trailer, silence. Then the signal
// turned into samples at any rate, as a square wave whose edges fall between samples.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "cassette/signal.h"

namespace cassette {

enum class Niveau : int8_t { Bas = -1, Silence = 0, Haut = 1 };  // Haut: the level the ROM reads as 1

// Each stretch of constant level, in CPU cycles, in order.
using SortieSignal = std::function<void(Niveau, double cycles)>;

// The half-periods written. The default is the DAI's own timing, which export writes; the others
// stand for the timings of other tools and decks, for tests.
struct Profil {
    FormeBit amorce = kBitAmorce, bit0 = kBit0, bit1 = kBit1, fin = kBitFin;
    FormeBit sync = kBit1;  // the bit between the leader and the sync byte
    // 2024 leader bits, the figure of the ROM's own writer (other tools write 1860 or fewer).
    int bitsAmorce = 2024;
    // The ROM's reader is busy for a while after each byte and longer after a block's checksum,
    // and only measures the next high once it is back: the last low of a byte (inferred need:
    // about 800 cycles) and of a block (600-740 cycles of work after the checksum) are stretched
    // to these. Inferred, and taken on the generous side.
    double basFinOctet = 900, basFinBloc = 1200;
    // Trailer: its length on a real DAI is unknown and the reader never uses it; other tools
    // write 74 trailer bits and a 1 bit.
    int bitsFin = 100;
    double silence = 0.5 * kCyclesParSeconde;  // before and after, for a player's start and stop
};

void EncoderSignal(std::span<const uint8_t> fichier, const SortieSignal& sortie, const Profil& profil = {});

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

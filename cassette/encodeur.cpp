#include "cassette/encodeur.h"

#include "cassette/signal.h"

namespace cassette {

namespace {

// What a real DAI writes between its bytes and after the file was never measured: the lows and
// the trailer below are inferred, and taken on the generous side of what its ROM is thought to
// need.
// 2024 leader bits, the figure of the ROM's own writer (other tools write 1860 or fewer).
constexpr int kBitsAmorce = 2024;
// The ROM's reader is busy for a while after each byte and longer after a block's checksum, and
// only measures the next high once it is back: the last low of a byte (inferred need: about 800
// cycles) and of a block (600-740 cycles of work after the checksum) are stretched to these.
constexpr double kBasFinOctet = 900;
constexpr double kBasFinBloc = 1200;
// Trailer: its length on a real DAI is unknown and the reader never uses it; other tools write 74
// trailer bits and a 1 bit.
constexpr int kBitsFin = 100;
// Silence before and after, so that a player's start and stop do not cut into the signal.
constexpr double kSilence = 0.5 * kCyclesParSeconde;

void Bit(const SortieSignal& sortie, const FormeBit& f, double dernierBas) {
    sortie(Niveau::Haut, f.a);
    sortie(Niveau::Bas, f.b);
    sortie(Niveau::Haut, f.c);
    sortie(Niveau::Bas, dernierBas > f.d ? dernierBas : f.d);
}

void Octet(const SortieSignal& sortie, uint8_t octet, double basFinal) {
    for (int i = 7; i >= 0; --i) {
        const FormeBit& f = (octet >> i) & 1 ? kBit1 : kBit0;
        Bit(sortie, f, i == 0 ? basFinal : 0);
    }
}

}  // namespace

void EncoderSignal(std::span<const uint8_t> fichier, const SortieSignal& sortie) {
    sortie(Niveau::Silence, kSilence);
    for (int i = 0; i < kBitsAmorce; ++i)
        Bit(sortie, kBitAmorce, 0);
    Bit(sortie, kBit1, 0);
    Octet(sortie, kOctetSync, kBasFinOctet);
    // Where each block ends, from its length bytes, so that its checksum byte gets the long low.
    size_t finBloc = 0;  // offset of the current block's checksum byte; 0 before the first
    size_t debutBloc = 1;
    for (size_t i = 0; i < fichier.size(); ++i) {
        if (i == debutBloc + 1) {
            const size_t n = static_cast<size_t>((fichier[i - 1] << 8) | fichier[i]);
            finBloc = debutBloc + 3 + n;
        }
        const bool dernierDuBloc = finBloc != 0 && i == finBloc;
        Octet(sortie, fichier[i], dernierDuBloc ? kBasFinBloc : kBasFinOctet);
        if (dernierDuBloc) {
            debutBloc = i + 1;
            finBloc = 0;
        }
    }
    for (int i = 0; i < kBitsFin; ++i)
        Bit(sortie, kBitFin, 0);
    Bit(sortie, kBit1, 0);
    sortie(Niveau::Silence, kSilence);
}

Rendu::Rendu(double frequence, bool hautPositif, float amplitude)
    : echantillonsParCycle(frequence / kCyclesParSeconde), niveauHaut(hautPositif ? amplitude : -amplitude) {}

void Rendu::Ajouter(Niveau niveau, double cycles, std::vector<float>& sortie) {
    const double valeur = static_cast<double>(niveau) * niveauHaut;
    double reste = cycles * echantillonsParCycle;
    while (reste > 0) {
        const double libre = 1.0 - couvert;
        if (reste < libre) {
            cumul += valeur * reste;
            couvert += reste;
            return;
        }
        cumul += valeur * libre;
        reste -= libre;
        sortie.push_back(static_cast<float>(cumul));
        cumul = 0;
        couvert = 0;
    }
}

void Rendu::Finir(std::vector<float>& sortie) {
    if (couvert > 0) sortie.push_back(static_cast<float>(cumul));
    cumul = 0;
    couvert = 0;
}

}  // namespace cassette

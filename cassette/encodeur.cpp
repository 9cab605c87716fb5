/*
 * Writes a file as a sequence of constant levels lasting so many cycles, then, separately,
 * averages such levels into samples. `EncoderSignal` follows the block structure while sending
 * bytes, to know which one ends a block. `Rendu` carries the partly covered sample from one
 * stretch to the next, so `Finir` must come last.
 */
#include "cassette/encodeur.h"

#include "cassette/signal.h"

namespace cassette {

namespace {

void Bit(const SortieSignal& sortie, const FormeBit& f, double dernierBas) {
    sortie(Niveau::Haut, f.a);
    sortie(Niveau::Bas, f.b);
    sortie(Niveau::Haut, f.c);
    // The last low is only ever lengthened: passing 0 keeps the bit's own `d`.
    sortie(Niveau::Bas, dernierBas > f.d ? dernierBas : f.d);
}

void Octet(const SortieSignal& sortie, const Profil& p, uint8_t octet, double basFinal) {
    for (int i = 7; i >= 0; --i)
        Bit(sortie, (octet >> i) & 1 ? p.bit1 : p.bit0, i == 0 ? basFinal : 0);
}

}  // namespace

void EncoderSignal(std::span<const uint8_t> fichier, const SortieSignal& sortie, const Profil& p) {
    sortie(Niveau::Silence, p.silence);
    for (int i = 0; i < p.bitsAmorce; ++i)
        Bit(sortie, p.amorce, 0);
    Bit(sortie, p.sync, 0);
    Octet(sortie, p, kOctetSync, p.basFinOctet);
    // Where each block ends, from its length bytes, so that its checksum byte gets the long low.
    size_t finBloc = 0;  // offset of the current block's checksum byte; 0 before the first
    // The first block starts after the type byte, at offset 0.
    size_t debutBloc = 1;
    for (size_t i = 0; i < fichier.size(); ++i) {
        if (i == debutBloc + 1) {
            const size_t n = static_cast<size_t>((fichier[i - 1] << 8) | fichier[i]);
            // Two length bytes, their checksum and n bytes come before the block's checksum: a
            // block at 1 with n = 2 ends at 1 + 3 + 2 = 6.
            finBloc = debutBloc + 3 + n;
        }
        const bool dernierDuBloc = finBloc != 0 && i == finBloc;
        Octet(sortie, p, fichier[i], dernierDuBloc ? p.basFinBloc : p.basFinOctet);
        if (dernierDuBloc) {
            debutBloc = i + 1;
            finBloc = 0;
        }
    }
    for (int i = 0; i < p.bitsFin; ++i)
        Bit(sortie, p.fin, 0);
    Bit(sortie, p.bit1, 0);
    sortie(Niveau::Silence, p.silence);
}

Rendu::Rendu(double frequence, bool hautPositif, float amplitude)
    : echantillonsParCycle(frequence / kCyclesParSeconde), niveauHaut(hautPositif ? amplitude : -amplitude) {}

void Rendu::Ajouter(Niveau niveau, double cycles, std::vector<float>& sortie) {
    const double valeur = static_cast<double>(niveau) * niveauHaut;
    double reste = cycles * echantillonsParCycle;
    while (reste > 0) {
        const double libre = 1.0 - couvert;
        // With 0.25 already covered, a stretch of 2.5 samples completes one with 0.75, fills
        // another, and leaves 0.75 covered for the next call.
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
    // The sum is not divided by the part covered, so the missing part counts as silence.
    if (couvert > 0) sortie.push_back(static_cast<float>(cumul));
    cumul = 0;
    couvert = 0;
}

}  // namespace cassette

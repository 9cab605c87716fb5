/*
 * Turns samples into the files they hold. The signal is copied to doubles and filtered in place,
 * then read once per polarity: zero crossings become a list of high lengths in samples, and one
 * index walks that list through leader, sync, type and blocks. A failed check drops the file and
 * the search for a leader goes on from where the index stands.
 */
#include "lecteur_simple.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cassette/fichier_dai.h"
#include "cassette/signal.h"

namespace cassette::test {

namespace {

// A Butterworth section run forward then backward: no phase shift, so edges keep their place.
void FiltrerDeuxSens(std::vector<double>& x, double frequence, double coupure, bool haut) {
    const double w = 2 * std::numbers::pi * coupure / frequence, alpha = std::sin(w) / std::sqrt(2.0);
    const double c = std::cos(w), a0 = 1 + alpha;
    const double b0 = (haut ? (1 + c) / 2 : (1 - c) / 2) / a0, b1 = (haut ? -(1 + c) : 1 - c) / a0;
    const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    for (int sens = 0; sens < 2; ++sens) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            // Saved before v is overwritten: the recursion needs the input, not the output.
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
        // The second pass runs on the reversed signal, and its own reverse restores the order.
        std::reverse(x.begin(), x.end());
    }
}

// The highs in order, each with the length of the low before it folded away: the reader only
// compares highs.
std::vector<double> Hauts(const std::vector<double>& x, bool positif) {
    std::vector<double> hauts;
    // -1 means no rise seen yet, so a recording that starts on a high loses that partial one.
    double debut = -1, avant = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double v = positif ? x[i] : -x[i];
        if (i > 0 && (avant <= 0) != (v <= 0)) {
            // Linear interpolation: -1 at sample 4 and 3 at sample 5 cross at 4.25.
            const double t = static_cast<double>(i) - 1 + avant / (avant - v);
            if (v > 0)
                debut = t;
            else if (debut >= 0)
                hauts.push_back(t - debut);
        }
        avant = v;
    }
    return hauts;
}

std::vector<std::vector<uint8_t>> Lire(const std::vector<double>& h) {
    std::vector<std::vector<uint8_t>> fichiers;
    size_t i = 1;
    while (i < h.size()) {
        int egaux = 0;
        for (; i < h.size(); ++i) {
            // The margin is never under one sample: 12 % of a 5-sample high would be only 0.6.
            const bool proche = std::fabs(h[i] - h[i - 1]) <= std::max(0.12 * h[i - 1], 1.0);
            if (proche)
                ++egaux;
            else if (egaux >= 20)
                break;
            else
                egaux = 0;
        }
        i += 2;  // the sync bit
        // Most significant bit first; fails without moving i when fewer than 16 highs remain.
        auto octet = [&](uint8_t& b) {
            if (i + 16 > h.size()) return false;
            for (int k = 0; k < 8; ++k, i += 2)
                b = static_cast<uint8_t>(b << 1 | (h[i] > h[i + 1]));
            return true;
        };
        uint8_t b = 0;
        if (!octet(b) || b != kOctetSync) continue;
        std::vector<uint8_t> f(1);
        if (!octet(f[0]) || f[0] < kTypeBasic || f[0] > kTypeTableau) continue;
        bool juste = true;
        for (int bloc = 0; bloc < kBlocsParFichier && juste; ++bloc) {
            uint8_t l[3] = {};
            juste = octet(l[0]) && octet(l[1]) && octet(l[2]) && ChecksumDAI({l, 2}) == l[2];
            f.insert(f.end(), l, l + 3);
            // An index, since f may reallocate as it grows.
            const size_t debut = f.size();
            // One more than the length, for the checksum: an empty block still reads one byte.
            for (size_t n = static_cast<size_t>(l[0] << 8 | l[1]) + 1; juste && n > 0; --n)
                juste = octet(f.emplace_back());
            juste = juste && ChecksumDAI({f.data() + debut, f.size() - debut - 1}) == f.back();
        }
        if (juste) fichiers.push_back(f);
    }
    return fichiers;
}

}  // namespace

std::vector<std::vector<uint8_t>> LireSimplement(std::span<const float> echantillons, double frequence) {
    std::vector<double> x(echantillons.begin(), echantillons.end());
    FiltrerDeuxSens(x, frequence, 300, true);
    FiltrerDeuxSens(x, frequence, 3000, false);
    std::vector<std::vector<uint8_t>> meilleurs;
    for (bool positif : {true, false}) {
        std::vector<std::vector<uint8_t>> f = Lire(Hauts(x, positif));
        // Strictly more files are needed, so a tie keeps the positive polarity.
        if (f.size() > meilleurs.size()) meilleurs = std::move(f);
    }
    return meilleurs;
}

}  // namespace cassette::test

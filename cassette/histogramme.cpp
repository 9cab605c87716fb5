/*
 * Counts the time between successive edges in classes of 20 µs, separately above and below zero,
 * then draws both counts as text bars. The last edge is kept between calls, so blocks must arrive
 * in recording order.
 */
#include "cassette/histogramme.h"

#include <algorithm>
#include <cmath>

namespace cassette {

namespace {

constexpr double kLargeur = 20;  // µs per class
constexpr int kBarre = 30;       // characters of the longest bar

std::string Barre(int64_t n, int64_t plus, char c) {
    // Rounding up gives even a single count one character: 1 out of 90 gives (30 + 89) / 90 = 1,
    // and 90 gives 30. `n` must not exceed `plus`, or the padding length would go negative.
    const int64_t longueur = plus ? (n * kBarre + plus - 1) / plus : 0;
    return std::string(static_cast<size_t>(longueur), c) + std::string(static_cast<size_t>(kBarre - longueur), ' ');
}

}  // namespace

Histogramme::Histogramme(double frequence) : frequence(frequence), trancheur(frequence, ReglagesPossibles()[0]) {}

void Histogramme::Ajouter(std::span<const float> echantillons) {
    fronts.clear();
    Trancher(trancheur, echantillons, fronts);
    for (const Front& f : fronts) {
        if (dejaUnFront) {
            const double us = (f.t - dernier) / frequence * 1e6;
            // At 44100 Hz, 10 samples last about 226.8 µs, which falls in class 11. Durations
            // beyond the table are gathered in the last class.
            const int classe = std::clamp(static_cast<int>(us / kLargeur), 0, kClasses - 1);
            // A rising edge ends a stretch below zero, so index 0 counts the lows and index 1 the
            // highs.
            ++compte[static_cast<size_t>(classe)][f.montant ? 0 : 1];
        }
        dejaUnFront = true;
        dernier = f.t;
    }
}

std::string Histogramme::Texte() const {
    int64_t plus = 0, total = 0;
    for (const auto& c : compte) {
        // One maximum serves both sides, so their bars can be compared directly.
        plus = std::max({plus, c[0], c[1]});
        total += c[0] + c[1];
    }
    if (total == 0) return "  aucune demi-période : pas de signal\n";
    std::string t = "  durée (µs)    au-dessus de zéro (#)           au-dessous de zéro (=)\n";
    for (int i = 0; i < kClasses; ++i) {
        const auto& c = compte[static_cast<size_t>(i)];
        // Classes that hold less than a thousandth of the largest are noise in the picture.
        if (std::max(c[0], c[1]) * 1000 < plus) continue;
        const int de = static_cast<int>(i * kLargeur);
        std::string classe = i == kClasses - 1
                                 ? std::to_string(de) + " et plus"
                                 : std::to_string(de) + "-" + std::to_string(de + static_cast<int>(kLargeur));
        classe.resize(14, ' ');
        t += "  " + classe + Barre(c[1], plus, '#') + " " + Barre(c[0], plus, '=') + " " + std::to_string(c[1]) +
             " / " + std::to_string(c[0]) + "\n";
    }
    return t;
}

}  // namespace cassette

// The half-periods of a recording counted by length, those above zero and those below apart
// (which of them are the ROM's highs depends on the polarity): the one picture that shows why a
// tape does not read. A good recording shows a few narrow peaks of each; hum, a slack belt or a
// dull head smear them together.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cassette/tranchage.h"

namespace cassette {

class Histogramme {
public:
    explicit Histogramme(double frequence);
    void Ajouter(std::span<const float> echantillons);
    // One line per class of 20 µs that holds something, with a bar for each side of zero.
    std::string Texte() const;

private:
    static constexpr int kClasses = 100;  // 0 to 2 ms; longer ones go in the last
    double frequence;
    Trancheur trancheur;
    std::vector<Front> fronts;
    bool dejaUnFront = false;
    double dernier = 0;
    std::array<std::array<int64_t, 2>, kClasses> compte{};  // [class][0 low, 1 high]
};

}  // namespace cassette

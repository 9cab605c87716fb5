// The keyboard of the terminal the program runs in: reads what the terminal sent without
// waiting and hands out the decoded keys one at a time.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "base/clavier.h"
#include "base/decodeur_touches.h"

namespace plat {

class ClavierTerminal : public SourceClavier {
public:
    // `fd` is the terminal's input; `monotone` gives seconds on a steady clock.
    ClavierTerminal(int fd, std::function<double()> monotone);

    std::optional<std::string> Lire() override;
    int Descripteur() const override { return fd_; }
    // Seconds before a pending Escape is given up waiting for the rest of a sequence; -1 if none.
    double DelaiRestant() const;

private:
    void LireTerminal();
    void FaireEcouler();

    int fd_;
    std::function<double()> monotone_;
    std::deque<std::string> touches_;
    DecodeurTouches decodeur_;
    double repere_ = 0.0;  // when the decoder was last told about time
};

}  // namespace plat

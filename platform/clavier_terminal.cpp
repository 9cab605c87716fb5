/*
 * Queues the decoded keys and keeps the decoder's time, so that a lone Escape is settled by the
 * clock and not by a blocking read.
 */
#include "platform/clavier_terminal.h"

#include <cmath>

namespace plat {

ClavierTerminal::ClavierTerminal(int fd, std::function<double()> monotone)
    : fd_(fd), monotone_(std::move(monotone)), decodeur_([this](const std::string& t) { touches_.push_back(t); }) {}

void ClavierTerminal::FaireEcouler() {
    if (!decodeur_.EnAttente()) return;
    const double maintenant = monotone_();
    const int ms = static_cast<int>(std::floor((maintenant - repere_) * 1000.0));
    if (ms <= 0) return;
    decodeur_.Ecoule(ms);
    // Advance only by the whole milliseconds handed over: of 2.7 ms, 2 go to the decoder and 0.7
    // counts in the next call.
    repere_ += ms / 1000.0;
}

std::optional<std::string> ClavierTerminal::Lire() {
    if (touches_.empty()) {
        LireTerminal();
        FaireEcouler();
    }
    if (touches_.empty()) return std::nullopt;
    std::string touche = touches_.front();
    touches_.pop_front();
    return touche;
}

double ClavierTerminal::DelaiRestant() const {
    if (!decodeur_.EnAttente()) return -1.0;
    const double reste = decodeur_.RestantMs() / 1000.0 - (monotone_() - repere_);
    return reste > 0 ? reste : 0.0;
}

}  // namespace plat

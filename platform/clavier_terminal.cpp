#include "platform/clavier_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "base/cp437.h"
#include "platform/fichier.h"
#include "platform/runtime.h"

namespace plat {

ClavierTerminal::ClavierTerminal(int fd, std::function<double()> monotone)
    : fd_(fd), monotone_(std::move(monotone)), decodeur_([this](const std::string& t) { touches_.push_back(t); }) {}

void ClavierTerminal::LireTerminal() {
    // The descriptor is shared with the terminal's output, so it stays blocking: a read only
    // follows a poll that says bytes are there.
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        const int pret = ::poll(&p, 1, 0);
        if (pret < 0 && errno == EINTR) continue;
        if (pret <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
        char tampon[64];
        const ssize_t n = ::read(fd_, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) Terminer(1, Cp437("Le terminal a été fermé."));
        for (ssize_t k = 0; k < n; ++k)
            decodeur_.Ajouter(tampon[k]);
        repere_ = monotone_();
        if (n < static_cast<ssize_t>(sizeof tampon)) return;
    }
}

void ClavierTerminal::FaireEcouler() {
    if (!decodeur_.EnAttente()) return;
    const double maintenant = monotone_();
    const int ms = static_cast<int>(std::floor((maintenant - repere_) * 1000.0));
    if (ms <= 0) return;
    decodeur_.Ecoule(ms);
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

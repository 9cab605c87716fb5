// The keys' bytes from the terminal's descriptor (POSIX systems).
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "base/cp437.h"
#include "platform/clavier_terminal.h"
#include "platform/runtime.h"

namespace plat {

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

}  // namespace plat

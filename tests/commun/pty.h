// A pseudo-terminal pair for tests: the peer holds the master, the code under test opens the
// slave by its name as it would open a serial device.
#pragma once

#include <fcntl.h>
#include <poll.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace essai {

struct Pty {
    int maitre = -1;
    std::string nom;

    int esclave = -1;  // with `garderEsclave` only

    // With `garderEsclave`, the slave stays open here too, raw: the master then never reads the
    // end of file that the last close of the slave gives, however often the code under test
    // closes and reopens it.
    explicit Pty(bool garderEsclave = false) {
        char chemin[128] = {};
        if (::openpty(&maitre, &esclave, chemin, nullptr, nullptr) == 0) {
            nom = chemin;
            // Programs the test starts (tmux) must not keep the peer's end open.
            ::fcntl(maitre, F_SETFD, FD_CLOEXEC);
            if (garderEsclave) {
                termios t{};
                ::tcgetattr(esclave, &t);
                ::cfmakeraw(&t);
                ::tcsetattr(esclave, TCSANOW, &t);
            } else {
                ::close(esclave);  // the code under test opens its own
                esclave = -1;
            }
        }
    }
    ~Pty() {
        Fermer();
        if (esclave >= 0) ::close(esclave);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    void Fermer() {
        if (maitre >= 0) ::close(maitre);
        maitre = -1;
    }
    void Ecrire(const std::vector<uint8_t>& octets) const {
        size_t fait = 0;
        while (fait < octets.size()) {
            const ssize_t n = ::write(maitre, octets.data() + fait, octets.size() - fait);
            if (n <= 0) return;
            fait += static_cast<size_t>(n);
        }
    }
    void Ecrire(const std::string& texte) const { Ecrire(std::vector<uint8_t>(texte.begin(), texte.end())); }
    // What the other side wrote, waiting up to `ms` for the first byte.
    std::vector<uint8_t> Lire(int ms = 1000) const {
        std::vector<uint8_t> lu;
        pollfd p{maitre, POLLIN, 0};
        while (::poll(&p, 1, lu.empty() ? ms : 50) > 0) {
            uint8_t tampon[256];
            const ssize_t n = ::read(maitre, tampon, sizeof tampon);
            if (n <= 0) break;
            lu.insert(lu.end(), tampon, tampon + n);
        }
        return lu;
    }
};

}  // namespace essai

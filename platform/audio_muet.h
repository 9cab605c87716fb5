// Sound libraries (libsndfile's decoders, ALSA under PortAudio) write their own notes to standard
// error, before the one line that says what is wrong: while one of these lives, standard error
// goes to /dev/null. For platform/'s sound code only.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace plat {

class Muet {
public:
    Muet() {
        std::fflush(stderr);
        sauve = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        const int nul = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sauve >= 0 && nul >= 0) ::dup2(nul, STDERR_FILENO);
        if (nul >= 0) ::close(nul);
    }
    ~Muet() {
        if (sauve < 0) return;
        std::fflush(stderr);
        ::dup2(sauve, STDERR_FILENO);
        ::close(sauve);
    }
    Muet(const Muet&) = delete;
    Muet& operator=(const Muet&) = delete;

private:
    int sauve = -1;
};

}  // namespace plat

/*
 * Turns ending signals and window resizes into flags that the program polls, and writes a byte to
 * a pipe so that a wait on its read end wakes. The first ending signal stays noted for good, while
 * a resize is cleared when taken.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/signaux.h"

namespace plat {

namespace {
volatile sig_atomic_t gSignalFin = 0;
volatile sig_atomic_t gRedimension = 0;
int gTube[2] = {-1, -1};

void Noter(int signal) {
    // The write below may change errno, which the interrupted code may be about to read.
    const int errnoSauve = errno;
    if (signal == SIGWINCH) {
        gRedimension = 1;
    } else if (gSignalFin == 0) {
        // The first one wins: SIGINT (2) then SIGTERM still ends the run with 128 + 2 = 130.
        gSignalFin = signal;
    }
    if (gTube[1] >= 0) {
        const char octet = 0;
        [[maybe_unused]] const ssize_t n = ::write(gTube[1], &octet, 1);
    }
    errno = errnoSauve;
}
}  // namespace

void IgnorerDepassementTaille() { ::signal(SIGXFSZ, SIG_IGN); }

bool InstallerSignaux() {
    if (gTube[0] < 0) {
        if (::pipe(gTube) != 0) return false;
        // Non-blocking, so that a full pipe cannot hang the handler and ViderSignaux stops once it
        // is empty.
        for (int fd : gTube) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    action.sa_handler = Noter;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH})
        ::sigaction(s, &action, nullptr);
    // A full-screen program killed by the file-size limit would leave the terminal raw: its
    // writes fail instead, and say so.
    IgnorerDepassementTaille();
    return true;
}

int SignalFin() { return gSignalFin; }

bool PrendreRedimension() {
    if (gRedimension == 0) return false;
    // Cleared before the caller reads the size, so a later resize is noted afresh.
    gRedimension = 0;
    return true;
}

bool RedimensionEnAttente() { return gRedimension != 0; }

int DescripteurSignaux() { return gTube[0]; }

void ViderSignaux() {
    char tampon[64];
    while (gTube[0] >= 0 && ::read(gTube[0], tampon, sizeof tampon) > 0) {
    }
}

const char* NomSignal(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGINT: return "SIGINT";
        case SIGQUIT: return "SIGQUIT";
        default: return "?";
    }
}

SignauxDifferes::SignauxDifferes() {
    sigset_t fin;
    sigemptyset(&fin);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&fin, sig);
    ::sigprocmask(SIG_BLOCK, &fin, &ancien_);
}

// Restoring the saved mask, not unblocking, keeps signals held until the outermost of nested
// instances goes.
SignauxDifferes::~SignauxDifferes() { ::sigprocmask(SIG_SETMASK, &ancien_, nullptr); }

}  // namespace plat

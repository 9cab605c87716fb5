#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/verrous.h"

namespace plat::systeme {

// Classic POSIX record locks belong to the process: any close of the file drops them all, and a
// new lock through another descriptor replaces the old one.
const bool kFermerLeveTout = true;

int Poser(int fd, Verrou verrou) {
    struct flock fl {};
    fl.l_type = verrou == Verrou::Exclusif ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    while (::fcntl(fd, F_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        return (errno == EAGAIN || errno == EACCES) ? kVerrouOccupe : errno;
    }
    return 0;
}

void Lever(int /*fd*/) {}  // the next lock of the process takes its place

int ErreurIdentite() { return errno; }

}  // namespace plat::systeme

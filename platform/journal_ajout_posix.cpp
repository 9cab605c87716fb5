/*
 * Wraps open, write and close, turning failures into errno values; a short write is reported in
 * `ecrits` for ViderJournal's loop to finish.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/journal_ajout.h"

namespace plat::systeme {

int OuvrirFichierAjout(const std::string& chemin, int& fd) {
    fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return fd < 0 ? errno : 0;
}

int EcrireAjout(int fd, const char* octets, size_t taille, size_t& ecrits) {
    ecrits = 0;
    for (;;) {
        const ssize_t n = ::write(fd, octets, taille);
        if (n >= 0) {
            ecrits = static_cast<size_t>(n);
            return 0;
        }
        // EINTR means no byte was taken, so repeating the write cannot double any text.
        if (errno != EINTR) return errno;
    }
}

void FermerFichierAjout(int fd) { ::close(fd); }

}  // namespace plat::systeme

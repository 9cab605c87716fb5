/*
 * Opens the capture file, checks on the open descriptor that it is a regular file, takes an
 * exclusive lock without waiting, then puts back blocking mode. The first step that fails decides
 * the result. The caller's f is filled only when all have passed.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fichier_capture.h"

namespace plat {

ResultatCapture OuvrirFichierCapture(Fichier& f, const std::string& nom) {
    // Non-blocking, so that a FIFO or a device is seen for what it is before anything waits on it.
    const int fd = ::open(nom.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EISDIR || errno == ENXIO) return {OuvertureCapture::NonOrdinaire, errno};
        if (errno == EACCES || errno == EROFS || errno == EPERM) return {OuvertureCapture::Interdite, errno};
        return {OuvertureCapture::Erreur, errno};
    }
    struct stat st {};
    ResultatCapture r{OuvertureCapture::Ouverte, 0};
    if (::fstat(fd, &st) != 0) {
        r = {OuvertureCapture::Erreur, errno};
    } else if (!S_ISREG(st.st_mode)) {
        r = {OuvertureCapture::NonOrdinaire, 0};
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The lock belongs to this one open of the file, so a second open is refused even within
        // the same process.
        r = errno == EWOULDBLOCK ? ResultatCapture{OuvertureCapture::Occupee, 0}
                                 : ResultatCapture{OuvertureCapture::Erreur, errno};
    } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        r = {OuvertureCapture::Erreur, errno};
    }
    // Closing also drops the lock when it was already taken.
    if (r.etat != OuvertureCapture::Ouverte) {
        ::close(fd);
        return r;
    }
    f.fd = fd;
    f.nom = nom;
    return r;
}

}  // namespace plat

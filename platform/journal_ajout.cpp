/*
 * Collects text in memory and writes it to a descriptor opened for append, when the buffer reaches
 * its limit, on request or at close. The first write error sticks until the next open, and text
 * added after it is discarded.
 */
#include "platform/journal_ajout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

int OuvrirJournal(JournalAjout& j, const std::string& chemin) {
    FermerJournal(j);
    j.chemin = chemin;
    j.erreur = 0;
    j.fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (j.fd < 0) return errno;
    j.tampon.reserve(kTailleTamponJournal + 256);
    return 0;
}

void Ajouter(JournalAjout& j, std::string_view texte) {
    if (j.fd < 0) return;
    j.tampon.append(texte);
    if (j.tampon.size() >= kTailleTamponJournal) ViderJournal(j);
}

int ViderJournal(JournalAjout& j) {
    size_t fait = 0;
    while (j.fd >= 0 && j.erreur == 0 && fait < j.tampon.size()) {
        const ssize_t n = ::write(j.fd, j.tampon.data() + fait, j.tampon.size() - fait);
        if (n > 0) {
            fait += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            j.erreur = errno;
        } else if (n == 0) {
            j.erreur = ENOSPC;
        }
    }
    // Emptied after a failure too, so a full disk cannot make the buffer grow; the unwritten text
    // is lost.
    j.tampon.clear();
    return j.erreur;
}

void FermerJournal(JournalAjout& j) {
    if (j.fd < 0) return;
    ViderJournal(j);
    ::close(j.fd);
    j.fd = -1;
}

}  // namespace plat

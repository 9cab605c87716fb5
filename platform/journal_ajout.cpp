/*
 * Gathers text in memory and writes it out when the buffer is full, on request or at closing. The
 * first error stops all writing until OuvrirJournal clears it.
 */
#include "platform/journal_ajout.h"

#include <cerrno>

namespace plat {

int OuvrirJournal(JournalAjout& j, const std::string& chemin) {
    // Flushes what is pending to the old file before its descriptor is replaced.
    FermerJournal(j);
    j.chemin = chemin;
    j.erreur = 0;
    if (const int err = systeme::OuvrirFichierAjout(chemin, j.fd); err != 0) return err;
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
        size_t n = 0;
        j.erreur = systeme::EcrireAjout(j.fd, j.tampon.data() + fait, j.tampon.size() - fait, n);
        // A write that succeeds but takes nothing would repeat for ever, so it counts as a full
        // disk.
        if (j.erreur == 0 && n == 0) j.erreur = ENOSPC;
        fait += n;
    }
    // Cleared after a failure too: the unwritten rest is dropped, which keeps the buffer from
    // growing.
    j.tampon.clear();
    return j.erreur;
}

void FermerJournal(JournalAjout& j) {
    if (j.fd < 0) return;
    ViderJournal(j);
    systeme::FermerFichierAjout(j.fd);
    j.fd = -1;
}

}  // namespace plat

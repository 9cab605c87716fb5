#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/verrous.h"

namespace plat {

namespace {

struct Detenteur {
    int fd;
    dev_t dev;
    ino_t ino;
    Verrou verrou;
};

std::vector<Detenteur>& Detenteurs() {
    static std::vector<Detenteur> liste;
    return liste;
}

bool MemeFichier(const Detenteur& d, const struct stat& st) { return d.dev == st.st_dev && d.ino == st.st_ino; }

int Fcntl(int fd, Verrou verrou) {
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

// The strongest lock still held on the file, put back through its own descriptor (an exclusive
// lock needs a descriptor open for writing).
void Restaurer(const struct stat& st) {
    const Detenteur* plusFort = nullptr;
    for (const Detenteur& d : Detenteurs()) {
        if (!MemeFichier(d, st)) continue;
        if (!plusFort || (d.verrou == Verrou::Exclusif && plusFort->verrou == Verrou::Partage)) plusFort = &d;
    }
    if (plusFort) Fcntl(plusFort->fd, plusFort->verrou);
}

}  // namespace

int PoserVerrou(Fichier& f, Verrou verrou) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return errno;
    bool dejaTenu = false;
    for (const Detenteur& d : Detenteurs()) {
        if (MemeFichier(d, st) && (d.verrou == Verrou::Exclusif || verrou == Verrou::Partage)) dejaTenu = true;
    }
    if (!dejaTenu) {
        if (const int err = Fcntl(f.fd, verrou)) return err;
    }
    Detenteurs().push_back(Detenteur{f.fd, st.st_dev, st.st_ino, verrou});
    return 0;
}

void LeverVerrou(Fichier& f) {
    if (!f.Ouvert()) return;
    struct stat st {};
    const bool connu = ::fstat(f.fd, &st) == 0;
    auto& liste = Detenteurs();
    liste.erase(std::remove_if(liste.begin(), liste.end(), [&](const Detenteur& d) { return d.fd == f.fd; }),
                liste.end());
    FermerFichier(f);
    if (connu) Restaurer(st);
}

}  // namespace plat

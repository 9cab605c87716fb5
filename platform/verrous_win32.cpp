// Locks on Windows: LockFileEx on one byte far past any data, so that the lock only excludes other
// lockers (a lock on the data itself would also refuse their reads and writes). Windows locks
// belong to a handle; this process's holders of one file share what one of them took, as on POSIX.
#include <io.h>

#include <algorithm>
#include <vector>

#include "platform/verrous.h"
#include "platform/win32.h"

namespace plat {

namespace {

constexpr DWORD kOctetVerrouHaut = 0x7FFFFFFF;  // offset 2^63 - 2^32: past the end of any real file

struct Detenteur {
    int fd;
    Identite id;
    Verrou verrou;
    bool poseIci;  // this holder's handle carries the lock
};

std::vector<Detenteur>& Detenteurs() {
    static std::vector<Detenteur> liste;
    return liste;
}

HANDLE Poignee(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool Identifier(const Fichier& f, Identite& id) {
    id = IdentiteDe(f);
    return id != Identite{};
}

int Poser(int fd, Verrou verrou) {
    OVERLAPPED o{};
    o.OffsetHigh = kOctetVerrouHaut;
    DWORD drapeaux = LOCKFILE_FAIL_IMMEDIATELY | (verrou == Verrou::Exclusif ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(Poignee(fd), drapeaux, 0, 1, 0, &o)) return 0;
    const DWORD err = ::GetLastError();
    return (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) ? kVerrouOccupe : ErrnoDeWin32(err);
}

}  // namespace

int PoserVerrou(Fichier& f, Verrou verrou) {
    Identite id;
    if (!Identifier(f, id)) return ErrnoDeWin32(::GetLastError());
    bool dejaTenu = false;
    for (const Detenteur& d : Detenteurs()) {
        if (d.id == id && (d.verrou == Verrou::Exclusif || verrou == Verrou::Partage)) dejaTenu = true;
    }
    if (!dejaTenu) {
        // A stronger lock replaces the weaker ones of this process: theirs would refuse it.
        for (Detenteur& d : Detenteurs()) {
            if (d.id != id || !d.poseIci) continue;
            OVERLAPPED o{};
            o.OffsetHigh = kOctetVerrouHaut;
            ::UnlockFileEx(Poignee(d.fd), 0, 1, 0, &o);
            d.poseIci = false;
        }
        if (const int err = Poser(f.fd, verrou)) return err;
    }
    Detenteurs().push_back(Detenteur{f.fd, id, verrou, !dejaTenu});
    return 0;
}

void LeverVerrou(Fichier& f) {
    if (!f.Ouvert()) return;
    Identite id;
    const bool connu = Identifier(f, id);
    auto& liste = Detenteurs();
    liste.erase(std::remove_if(liste.begin(), liste.end(), [&](const Detenteur& d) { return d.fd == f.fd; }),
                liste.end());
    FermerFichier(f);
    if (!connu) return;
    // The strongest lock still held by this process, put back through its own handle.
    Detenteur* plusFort = nullptr;
    for (Detenteur& d : liste) {
        if (d.id != id) continue;
        if (d.poseIci) return;
        if (!plusFort || (d.verrou == Verrou::Exclusif && plusFort->verrou == Verrou::Partage)) plusFort = &d;
    }
    if (plusFort && Poser(plusFort->fd, plusFort->verrou) == 0) plusFort->poseIci = true;
}

}  // namespace plat

// Locks on Windows: LockFileEx on one byte far past any data, so that the lock only excludes other
// lockers (a lock on the data itself would also refuse their reads and writes). Windows locks
// belong to a handle; this process's holders of one file share what one of them took, as on POSIX.
#include <io.h>

#include "platform/verrous.h"
#include "platform/win32.h"

namespace plat::systeme {

namespace {

constexpr DWORD kOctetVerrouHaut = 0x7FFFFFFF;  // offset 2^63 - 2^32: past the end of any real file

HANDLE Poignee(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

// A handle's lock goes with that handle only.
const bool kFermerLeveTout = false;

int Poser(int fd, Verrou verrou) {
    OVERLAPPED o{};
    o.OffsetHigh = kOctetVerrouHaut;
    DWORD drapeaux = LOCKFILE_FAIL_IMMEDIATELY | (verrou == Verrou::Exclusif ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(Poignee(fd), drapeaux, 0, 1, 0, &o)) return 0;
    const DWORD err = ::GetLastError();
    return (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) ? kVerrouOccupe : ErrnoDeWin32(err);
}

void Lever(int fd) {
    OVERLAPPED o{};
    o.OffsetHigh = kOctetVerrouHaut;
    ::UnlockFileEx(Poignee(fd), 0, 1, 0, &o);
}

int ErreurIdentite() { return ErrnoDeWin32(::GetLastError()); }

}  // namespace plat::systeme

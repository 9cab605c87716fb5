// The append-only text file on Windows: FILE_APPEND_DATA puts every write at the end, as O_APPEND.
#include <io.h>

#include <cerrno>

#include "platform/journal_ajout.h"
#include "platform/win32.h"

namespace plat::systeme {

int OuvrirFichierAjout(const std::string& chemin, int& fd) {
    fd = -1;
    // OPEN_ALWAYS keeps an existing file and creates a missing one; the share flags let other
    // programs read, rename or delete it while it is open.
    HANDLE h =
        ::CreateFileW(Large(chemin).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ErrnoDeWin32(::GetLastError());
    // On success the descriptor owns the handle, and _close releases both; the handle is closed by
    // hand only when this call fails.
    fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    if (fd < 0) {
        ::CloseHandle(h);
        return EMFILE;
    }
    return 0;
}

int EcrireAjout(int fd, const char* octets, size_t taille, size_t& ecrits) {
    DWORD n = 0;
    // Writing through the handle goes round the C runtime, so line ends reach the file unchanged.
    const BOOL ok =
        ::WriteFile(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), octets, static_cast<DWORD>(taille), &n, nullptr);
    ecrits = n;
    return ok ? 0 : ErrnoDeWin32(::GetLastError());
}

void FermerFichierAjout(int fd) { ::_close(fd); }

}  // namespace plat::systeme

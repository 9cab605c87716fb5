// The append-only text file on Windows: FILE_APPEND_DATA puts every write at the end, as O_APPEND.
#include <io.h>

#include <cerrno>

#include "platform/journal_ajout.h"
#include "platform/win32.h"

namespace plat {

namespace {
HANDLE Poignee(const JournalAjout& j) { return reinterpret_cast<HANDLE>(::_get_osfhandle(j.fd)); }
}  // namespace

int OuvrirJournal(JournalAjout& j, const std::string& chemin) {
    FermerJournal(j);
    j.chemin = chemin;
    j.erreur = 0;
    HANDLE h =
        ::CreateFileW(Large(chemin).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return ErrnoDeWin32(::GetLastError());
    // From here the descriptor owns the handle and _close releases both; if the conversion fails,
    // the handle is still ours and has to be closed directly.
    j.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    if (j.fd < 0) {
        ::CloseHandle(h);
        return EMFILE;
    }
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
    // A short write goes round again from the first unsent byte: of 100 bytes with 60 taken, the
    // next pass sends 40 from offset 60. An error stored earlier skips the loop.
    while (j.fd >= 0 && j.erreur == 0 && fait < j.tampon.size()) {
        DWORD n = 0;
        if (!::WriteFile(Poignee(j), j.tampon.data() + fait, static_cast<DWORD>(j.tampon.size() - fait), &n, nullptr)) {
            j.erreur = ErrnoDeWin32(::GetLastError());
        } else if (n == 0) {
            j.erreur = ENOSPC;
        }
        // After a failed write n is 0, so the offset stays put and the stored error ends the loop.
        fait += n;
    }
    j.tampon.clear();
    return j.erreur;
}

void FermerJournal(JournalAjout& j) {
    if (j.fd < 0) return;
    // Comes before the close, because the flush writes nothing once the descriptor is gone.
    ViderJournal(j);
    ::_close(j.fd);
    j.fd = -1;
}

}  // namespace plat

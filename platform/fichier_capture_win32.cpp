// The capture file on Windows: a disk file of this program's own, created when missing, locked
// for the whole run (the lock falls with the handle).
#include <io.h>

#include <cerrno>

#include "platform/fichier_capture.h"
#include "platform/win32.h"

namespace plat {

ResultatCapture OuvrirFichierCapture(Fichier& f, const std::string& nom) {
    Fichier ouvert;
    if (const int err = OuvrirFichier(ouvert, nom, Acces::LectureEcriture, true)) {
        if (err == EISDIR) return {OuvertureCapture::NonOrdinaire, err};
        if (err == EACCES || err == EROFS) return {OuvertureCapture::Interdite, err};
        if (err == EAGAIN) return {OuvertureCapture::Occupee, 0};
        return {OuvertureCapture::Erreur, err};
    }
    if (::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(ouvert.fd))) != FILE_TYPE_DISK) {
        FermerFichier(ouvert);
        return {OuvertureCapture::NonOrdinaire, 0};
    }
    // Past any data, as the store's locks (verrous_win32), so that reads and writes stay free.
    OVERLAPPED o{};
    o.OffsetHigh = 0x7FFFFFFF;
    if (!::LockFileEx(reinterpret_cast<HANDLE>(::_get_osfhandle(ouvert.fd)),
                      LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) {
        const DWORD err = ::GetLastError();
        FermerFichier(ouvert);
        if (err == ERROR_LOCK_VIOLATION) return {OuvertureCapture::Occupee, 0};
        return {OuvertureCapture::Erreur, ErrnoDeWin32(err)};
    }
    f = ouvert;
    return {OuvertureCapture::Ouverte, 0};
}

}  // namespace plat

// The French words for the Win32 errors that these programs meet on files, folders, locks and COM
// ports, and the number for any other.
#include <cerrno>

#include "platform/win32.h"

namespace plat {

// Words the Win32 code directly, which keeps distinctions that ErrnoDeWin32 drops: a broken pipe
// or a missing device has its own text here, but becomes plain EIO there.
std::string TexteErreurWin32(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "fichier ou dossier introuvable";
        case ERROR_ACCESS_DENIED: return "accès refusé";
        // A file held open by another program and a locked range of bytes read the same to the
        // user.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return "ressource occupée par un autre programme";
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return "le fichier existe déjà";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return "disque plein";
        case ERROR_WRITE_PROTECT: return "disque protégé en écriture";
        case ERROR_TOO_MANY_OPEN_FILES: return "trop de fichiers ouverts";
        case ERROR_FILENAME_EXCED_RANGE: return "nom trop long";
        case ERROR_INVALID_NAME: return "nom invalide";
        case ERROR_INVALID_PARAMETER: return "argument invalide";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return "mémoire insuffisante";
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION: return "opération non prise en charge";
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_NOT_READY: return "périphérique absent";
        case ERROR_BUSY: return "périphérique occupé";
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
        case ERROR_OPERATION_ABORTED: return "erreur d'entrée-sortie";
        case ERROR_BROKEN_PIPE: return "le périphérique a raccroché";
        case ERROR_DIRECTORY: return "ce n'est pas un répertoire";
        default: return "erreur système " + std::to_string(err);
    }
}

// Lets the Windows file functions return the same errno values as the POSIX ones, so callers and
// TexteErreur need only one set of codes. Several Win32 codes share one errno, so the original
// cannot be recovered from the result.
int ErrnoDeWin32(DWORD err) {
    switch (err) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE: return ENOENT;
        case ERROR_ACCESS_DENIED: return EACCES;
        // OuvrirFichierCapture on Windows relies on EAGAIN here to report a file as held by
        // another program.
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EAGAIN;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER: return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_NOT_SUPPORTED: return EOPNOTSUPP;
        case ERROR_BUSY: return EBUSY;
        // No path returns 0, which callers take for success: an unlisted code, even ERROR_SUCCESS,
        // still comes out as a failure.
        default: return EIO;
    }
}

}  // namespace plat

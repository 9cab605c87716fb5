// The French table of system errors: the errors that these programs can meet on files, folders,
// locks and serial devices, and the number for any other.
#include <cerrno>
#include <string>

#include "platform/fichier.h"

namespace plat {

// Takes an errno or one of the two negative codes of OuvrirRegulier. Zero has no case and would
// read as "erreur système 0", so callers test for failure first.
std::string TexteErreur(int err) {
    switch (err) {
        case ENOENT: return "fichier ou dossier introuvable";
        case EACCES:
        case EPERM: return "accès refusé";
        case EISDIR: return "c'est un répertoire";
        case ENOTDIR: return "un élément du chemin n'est pas un répertoire";
        case EEXIST: return "le fichier existe déjà";
        case ENOSPC: return "disque plein";
#ifdef EDQUOT  // not on Windows
        case EDQUOT: return "quota du disque dépassé";
#endif
        case EROFS: return "disque protégé en écriture";
        case EIO: return "erreur d'entrée-sortie";
        case EFBIG: return "fichier trop grand";
        case EMFILE:
        case ENFILE: return "trop de fichiers ouverts";
        case ENAMETOOLONG: return "nom trop long";
        // Also what ErrnoDeWin32 gives for sharing and lock violations. EWOULDBLOCK has the same
        // value on Linux, where a case of its own would not compile.
        case EAGAIN: return "ressource occupée par un autre programme";
        case EBUSY: return "périphérique occupé";
        case ENODEV:
        case ENXIO: return "périphérique absent";
        case ESPIPE: return "fichier sans positionnement (tube ou périphérique)";
        case EINVAL: return "argument invalide";
        case ENOTTY: return "ce n'est pas un terminal";
        case EINTR: return "appel interrompu";
        case ELOOP: return "trop de liens symboliques";
        case ETXTBSY: return "fichier occupé";
        case ENOMEM: return "mémoire insuffisante";
        case EOPNOTSUPP: return "opération non prise en charge";
        // These two are negative while errno values are positive, so they cannot clash with a case
        // above.
        case kPasRegulier: return "ce n'est pas un fichier ordinaire";
        case kTropGrand: return "fichier trop grand";
        // Keeps the number of an unlisted error in the message: 9999 gives "erreur système 9999".
        default: return "erreur système " + std::to_string(err);
    }
}

}  // namespace plat

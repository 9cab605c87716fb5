/*
 * Turns an errno value into a short French phrase by a single switch, with no state kept between
 * calls. EACCES and EPERM share one phrase; a value without a case still gives text with its
 * number, so 0 gives "erreur système 0".
 */
#include "store/erreurs.h"

#include <cerrno>

namespace depot {

std::string TexteErreurSysteme(int err) {
    switch (err) {
        case ENOENT: return "fichier introuvable";
        case EACCES:
        case EPERM: return "accès refusé";
        case EISDIR: return "c'est un dossier";
        case EEXIST: return "le fichier existe déjà";
        case ENOSPC: return "disque plein";
        case EDQUOT: return "quota disque dépassé";
        case EROFS: return "système de fichiers en lecture seule";
        case EIO: return "erreur d'entrée-sortie";
        case EAGAIN: return "fichier occupé par un autre programme";
        case ENAMETOOLONG: return "nom trop long";
        case ENOTDIR: return "un élément du chemin n'est pas un dossier";
        default: return "erreur système " + std::to_string(err);
    }
}

}  // namespace depot

/*
 * Maps each Defaut to a fixed French text; the strings are literals, so callers may keep the
 * pointer and must not free it.
 */
#include "fichierdai/defaut.h"

namespace fdai {

const char* TexteRaison(Defaut d) {
    // There is no default case, so a compiler that checks enum switches can point out a new reason
    // left without its text.
    switch (d) {
        case Defaut::Aucun: return "";
        case Defaut::FichierVide: return "fichier vide";
        case Defaut::TypeInconnu: return "octet de type inconnu";
        case Defaut::ChecksumLongueur: return "checksum de la longueur erroné";
        case Defaut::LongueurNulle:
            return "bloc de données de longueur nulle, que le chargeur du DAI prendrait pour 65536 octets";
        case Defaut::BlocTronque: return "bloc tronqué par la fin du fichier";
        case Defaut::ChecksumBloc: return "checksum du bloc erroné";
        case Defaut::OctetsEnTrop: return "octets en trop";
        case Defaut::SignalPerdu: return "signal interrompu";
        case Defaut::Tronque: return "l'enregistrement s'arrête au milieu du fichier";
        case Defaut::Douteux: return "bits peu nets qu'aucune seconde lecture ne confirme";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

}  // namespace fdai

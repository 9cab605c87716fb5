/*
 * Both answers are in hand before RechercherEnreg opens TOC, so the catalogue is not held while
 * the user types; -1 is printed when TOC cannot be had.
 */
#include "catalogue/recherche.h"

#include "base/cp437.h"
#include "catalogue/toc.h"
#include "platform/runtime.h"
#include "platform/saisie.h"

namespace cat {

void RechercheTOC() {
    plat::AfficherLigne(plat::Cp437("Si le nom contient des blancs en tête, alors mettre le nom entre guillemets"));
    const std::string nom = plat::QuestionTexte(plat::Cp437("Nom de fichier à rechercher"));
    const int16_t type = plat::QuestionNombre(plat::Cp437("Type de fichier à rechercher"));
    plat::AfficherLigne(plat::FormeNombre(RechercherEnreg(type, nom)));
}

}  // namespace cat

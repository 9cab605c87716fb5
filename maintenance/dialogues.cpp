/*
 * Asks for the fields of a catalogue entry on the terminal, then appends the entry or finds and
 * removes the one that matches.
 */
#include "maintenance/dialogues.h"

#include "base/cp437.h"
#include "catalogue/toc.h"
#include "platform/runtime.h"
#include "platform/saisie.h"

namespace tom {

void DialogueAjout() {
    const std::string nom = plat::QuestionTexte(plat::Cp437("Nom de fichier à insérer"));
    cat::EnregTOC e;
    e.NomFichier = cat::NomSur60(nom);
    // The length comes from the text as typed, not from the NomSur60 field: "JEU" gives 3.
    e.LgNom = static_cast<int16_t>(nom.size());
    e.TypF = plat::QuestionNombre("Type de fichier");
    e.Index = plat::QuestionNombre("Index du nom de fichier DOS");
    cat::AjouterEnreg(e);
}

void DialogueSuppression() {
    plat::AfficherLigne(plat::Cp437("Si le nom contient des blancs en tête, alors mettre le nom entre guillemets"));
    const std::string nom = plat::QuestionTexte(plat::Cp437("Nom de fichier à supprimer"));
    const int16_t type = plat::QuestionNombre(plat::Cp437("Type de fichier à supprimer"));
    const int16_t r = cat::RechercherEnreg(type, nom);
    // -1 means that no entry has both this type and this name; nothing is removed then.
    if (r != -1) cat::SupprimerEnreg(r);
}

}  // namespace tom

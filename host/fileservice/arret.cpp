/*
 * Puts one notice on the work page and hands the same text to Terminer, which ends the program.
 */
#include "host/fileservice/arret.h"

#include "platform/runtime.h"

namespace fic {

void Arreter(const std::string& raison) {
    const plat::Page& page = plat::PageCourante(plat::P().ecran);
    if (page.colonne != 1) plat::FinDeLigne();
    const std::string avis = "STOP : " + raison;
    plat::AfficherLigne(avis);
    plat::Terminer(1, avis);
}

}  // namespace fic

#include "host/console/session.h"

#include "host/console/pied_menu.h"

namespace con {

FinKestran ExecuterKestran(const plat::Pieces& pieces, const std::string& fichierCapture,
                           const std::vector<std::string>& avis) {
    FinKestran fin;
    const plat::FinExecution f = plat::ExecuterProgramme(pieces, [&] {
        Initialisation();
        // Initialisation leaves the work page current; the main loop shows the menu, which
        // carries the notices for the whole run (a boot clears the work page).
        for (const std::string& ligne : avis)
            plat::AfficherLigne(ligne);
        AjouterAvisMenu(avis);
        fin.captures = BouclePrincipale(fichierCapture);
    });
    fin.code = f.code;
    fin.message = f.message;
    return fin;
}

}  // namespace con

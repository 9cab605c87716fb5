/*
 * Resets the platform, attaches the given devices to it, runs the menu loop and turns whatever
 * ends it into a code and a message.
 */
#include "maintenance/session.h"

#include <exception>

#include "maintenance/menu.h"
#include "platform/cp437.h"
#include "platform/runtime.h"

namespace tom {

FinTombril ExecuterTombril(const PiecesTombril& pieces) {
    plat::Plateforme& p = plat::ReinitialiserPlateforme();
    p.horloge = pieces.horloge;
    p.clavier = pieces.clavier;
    p.dessiner = pieces.dessiner;
    FinTombril fin;
    try {
        BoucleTOC();
        // Shows the final state of the page after a normal end; inside the try, so that a failure
        // while drawing is reported too.
        plat::Dessiner();
    } catch (const plat::FinProgramme& f) {
        fin.code = f.code;
        fin.message = f.message;
    } catch (const std::exception& e) {
        fin.code = 1;
        fin.message = plat::Cp437("Erreur interne : ") + e.what();
    }
    return fin;
}

}  // namespace tom

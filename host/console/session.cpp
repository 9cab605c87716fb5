#include "host/console/session.h"

namespace con {

FinKestran ExecuterKestran(const plat::Pieces& pieces, const std::string& fichierCapture) {
    FinKestran fin;
    const plat::FinExecution f = plat::ExecuterProgramme(pieces, [&] {
        Initialisation();
        fin.captures = BouclePrincipale(fichierCapture);
    });
    fin.code = f.code;
    fin.message = f.message;
    return fin;
}

}  // namespace con

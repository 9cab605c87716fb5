#include "platform/verrous.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

// This process's holders of locked files, each with the lock it asked for. The system's lock may
// stand on another holder's descriptor of the same file: one lock per file and process.
struct Detenteur {
    int fd;
    Identite id;
    Verrou verrou;
    bool poseIci;  // this holder's descriptor carries the system's lock
};

std::vector<Detenteur>& Detenteurs() {
    static std::vector<Detenteur> liste;
    return liste;
}

}  // namespace

int PoserVerrou(Fichier& f, Verrou verrou) {
    const Identite id = IdentiteDe(f);
    if (id == Identite{}) return systeme::ErreurIdentite();
    bool dejaTenu = false;
    for (const Detenteur& d : Detenteurs()) {
        if (d.id == id && (d.verrou == Verrou::Exclusif || verrou == Verrou::Partage)) dejaTenu = true;
    }
    if (!dejaTenu) {
        // A stronger lock replaces the weaker ones of this process: theirs could refuse it.
        for (Detenteur& d : Detenteurs()) {
            if (d.id != id || !d.poseIci) continue;
            systeme::Lever(d.fd);
            d.poseIci = false;
        }
        if (const int err = systeme::Poser(f.fd, verrou)) return err;
    }
    Detenteurs().push_back(Detenteur{f.fd, id, verrou, !dejaTenu});
    return 0;
}

void LeverVerrou(Fichier& f) {
    if (!f.Ouvert()) return;
    const Identite id = IdentiteDe(f);
    auto& liste = Detenteurs();
    liste.erase(std::remove_if(liste.begin(), liste.end(), [&](const Detenteur& d) { return d.fd == f.fd; }),
                liste.end());
    FermerFichier(f);
    if (id == Identite{}) return;
    // The strongest lock still held by this process, put back through its own descriptor (an
    // exclusive lock needs one open for writing), unless the closing left one standing.
    Detenteur* plusFort = nullptr;
    for (Detenteur& d : liste) {
        if (d.id != id) continue;
        if (systeme::kFermerLeveTout) d.poseIci = false;
        if (d.poseIci) return;
        if (!plusFort || (d.verrou == Verrou::Exclusif && plusFort->verrou == Verrou::Partage)) plusFort = &d;
    }
    if (plusFort && systeme::Poser(plusFort->fd, plusFort->verrou) == 0) plusFort->poseIci = true;
}

}  // namespace plat

/*
 * Opens, locks and reads files of fixed-length records, turning system errors into results or
 * error numbers. OuvrirEnreg must come first: it stores the name and record length that the later
 * reads and messages depend on. The lock it takes stays until Fermer, which the destructor also
 * calls, so an early return in an operation releases it. Signaler is where a command turns a quiet
 * result into output.
 */
#include "catalogue/fichier_enreg.h"

#include <cerrno>

#include "base/cp437.h"
#include "platform/runtime.h"
#include "platform/verrous.h"

namespace cat {

namespace {

plat::Acces AccesDe(Mode mode) {
    switch (mode) {
        case Mode::Lecture: return plat::Acces::Lecture;
        case Mode::MiseAJour: return plat::Acces::LectureEcriture;
        // Writing reads too: a failed write puts back the bytes it replaced.
        case Mode::Ecriture: return plat::Acces::LectureEcriture;
    }
    return plat::Acces::Lecture;
}

double Maintenant() { return plat::P().horloge ? plat::P().horloge->Monotone() : 0.0; }

Resultat Erreur(const std::string& nom, int err) { return {Raison::ErreurSysteme, err, TexteErreurFichier(nom, err)}; }

}  // namespace

FichierEnreg::~FichierEnreg() { Fermer(*this); }

std::string TexteErreurFichier(const std::string& nom, int err) {
    return plat::Cp437("Erreur sur le fichier " + nom + " : " + plat::TexteErreur(err));
}

// A system error ends the program, while other failures, such as a busy file or a full catalogue,
// are printed and come back as false.
bool Signaler(const Resultat& r) {
    if (r.Bon()) return true;
    if (r.raison == Raison::ErreurSysteme) plat::Terminer(1, r.texte);
    plat::AfficherLigne(r.texte);
    return false;
}

Resultat OuvrirEnreg(FichierEnreg& fe, const std::string& nom, int longueur, Mode mode, bool creer) {
    fe.nom = nom;
    fe.longueur = longueur;
    const plat::Verrou verrou = mode == Mode::Lecture ? plat::Verrou::Partage : plat::Verrou::Exclusif;
    const double debut = Maintenant();
    for (;;) {
        if (const int err = plat::OuvrirFichier(fe.f, nom, AccesDe(mode), creer)) {
            // Success with fe.f closed: NombreEnreg then gives 0 and LireEnregistrement gives
            // kIncomplet.
            if (err == ENOENT && !creer) return {};
            return Erreur(nom, err);
        }
        const int r = plat::PoserVerrou(fe.f, verrou);
        // A catalogue rebuilt meanwhile was put in place by a rename: the lock must be on it.
        if (r == 0 && plat::DesigneEncore(fe.f, nom)) return {};
        // Reached when the lock was refused and also when it was obtained on a file the name no
        // longer designates; either way the next turn opens the name afresh.
        plat::LeverVerrou(fe.f);
        if (r != 0 && r != plat::kVerrouOccupe) return Erreur(nom, r);
        if (r == 0) continue;
        // Tested after the attempt, so even an expired delay allows one try.
        if (Maintenant() - debut >= kDelaiVerrou) break;
        // Function keys stay serviced while the other program keeps the file.
        plat::Servir();
        plat::Veiller(0.1, false);
    }
    return {Raison::Occupe, 0,
            plat::Cp437("Le fichier " + nom + " est utilisé par l'autre programme : opération abandonnée")};
}

void Fermer(FichierEnreg& fe) { plat::LeverVerrou(fe.f); }

int NombreEnreg(FichierEnreg& fe) {
    if (!fe.f.Ouvert()) return 0;
    const int64_t taille = plat::TailleFichier(fe.f);
    // The division drops a partial record at the end: 150 bytes in records of 70 count as 2.
    return taille < 0 ? 0 : static_cast<int>(taille / fe.longueur);
}

int LireEnregistrement(FichierEnreg& fe, int n, uint8_t* octets) {
    if (n < 1 || !fe.f.Ouvert()) return kIncomplet;
    // Widened before multiplying so that a large n cannot overflow int; with records of 70 bytes,
    // record 3 starts at 140.
    const int64_t position = static_cast<int64_t>(n - 1) * fe.longueur;
    const long lus = plat::LireA(fe.f, position, octets, static_cast<size_t>(fe.longueur));
    // LireA returns a failure as a negated error number; making it positive keeps it distinct from
    // kIncomplet, which is -1.
    if (lus < 0) return static_cast<int>(-lus);
    return lus == fe.longueur ? 0 : kIncomplet;
}

}  // namespace cat

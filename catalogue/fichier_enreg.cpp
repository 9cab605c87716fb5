#include "catalogue/fichier_enreg.h"

#include <cerrno>

#include "platform/cp437.h"
#include "platform/runtime.h"
#include "platform/verrous.h"

namespace cat {

namespace {

std::string ErreurEnFrancais(int err) {
    switch (err) {
        case ENOSPC: return "disque plein";
        case EIO: return "erreur d'entrée-sortie";
        case EACCES:
        case EPERM: return "accès refusé";
        case EROFS: return "disque protégé en écriture";
        case ENOENT: return "fichier introuvable";
        case EISDIR: return "c'est un répertoire";
        case EDQUOT: return "quota du disque dépassé";
        case EFBIG: return "fichier trop grand";
        case EMFILE:
        case ENFILE: return "trop de fichiers ouverts";
        default: return "erreur système " + std::to_string(err) + " (" + plat::TexteErreur(err) + ")";
    }
}

plat::Acces AccesDe(Mode mode) {
    switch (mode) {
        case Mode::Lecture: return plat::Acces::Lecture;
        case Mode::MiseAJour: return plat::Acces::LectureEcriture;
        case Mode::Ecriture: return plat::Acces::Ecriture;
    }
    return plat::Acces::Lecture;
}

double Maintenant() { return plat::P().horloge ? plat::P().horloge->Monotone() : 0.0; }

}  // namespace

FichierEnreg::~FichierEnreg() { Fermer(*this); }

void ErreurFichier(const std::string& nom, int err) {
    plat::Terminer(1, plat::Cp437("Erreur sur le fichier " + nom + " : " + ErreurEnFrancais(err)));
}

bool Ouvrir(FichierEnreg& fe, const std::string& nom, int longueur, Mode mode) {
    if (const int err = plat::OuvrirFichier(fe.f, nom, AccesDe(mode), true)) ErreurFichier(nom, err);
    fe.longueur = longueur;
    const plat::Verrou verrou = mode == Mode::Lecture ? plat::Verrou::Partage : plat::Verrou::Exclusif;
    const double debut = Maintenant();
    for (;;) {
        const int r = plat::PoserVerrou(fe.f, verrou);
        if (r == 0) return true;
        if (r != plat::kVerrouOccupe) {
            plat::LeverVerrou(fe.f);
            ErreurFichier(nom, r);
        }
        if (Maintenant() - debut >= kDelaiVerrou) break;
        // Function keys stay serviced while the other program keeps the file.
        plat::Servir();
        plat::Veiller(0.1, false);
    }
    plat::LeverVerrou(fe.f);
    plat::AfficherLigne(
        plat::Cp437("Le fichier " + nom + " est utilisé par l'autre programme : opération abandonnée"));
    return false;
}

void Fermer(FichierEnreg& fe) { plat::LeverVerrou(fe.f); }

int NombreEnreg(FichierEnreg& fe) {
    const int64_t taille = plat::TailleFichier(fe.f);
    if (taille < 0) ErreurFichier(fe.f.nom, errno);
    return static_cast<int>(taille / fe.longueur);
}

bool LireEnregistrement(FichierEnreg& fe, int n, uint8_t* octets) {
    if (n < 1) return false;
    const int64_t position = static_cast<int64_t>(n - 1) * fe.longueur;
    const long lus = plat::LireA(fe.f, position, octets, static_cast<size_t>(fe.longueur));
    if (lus < 0) ErreurFichier(fe.f.nom, static_cast<int>(-lus));
    return lus == fe.longueur;
}

void EcrireEnregistrement(FichierEnreg& fe, int n, const uint8_t* octets) {
    const int64_t position = static_cast<int64_t>(n - 1) * fe.longueur;
    if (const int err = plat::EcrireA(fe.f, position, octets, static_cast<size_t>(fe.longueur))) {
        ErreurFichier(fe.f.nom, err);
    }
}

}  // namespace cat

#include "catalogue/acces_toc.h"

#include <cerrno>

#include "base/cp437.h"

namespace cat {

Resultat OuvrirTOC(FichierEnreg& fe, Mode mode, bool creer) {
    return OuvrirEnreg(fe, kFichierTOC, kLongueurEnregTOC, mode, creer);
}

namespace {

bool EcritureRefusee(int err) { return err == EACCES || err == EPERM || err == EROFS; }

// The read cursor of a TOC that cannot be written, for the run, with the file it belongs to: a
// catalogue put in its place (a rebuild) starts again from its own cursor.
struct CurseurEnMemoire {
    plat::Identite fichier;
    int16_t PtrCour = 0;  // 0: none
};
CurseurEnMemoire gCurseur;

}  // namespace

Resultat OuvrirPourCurseur(FichierEnreg& fe) {
    Resultat r = OuvrirTOC(fe, Mode::MiseAJour);
    if (r.raison != Raison::ErreurSysteme || !EcritureRefusee(r.err)) return r;
    r = OuvrirTOC(fe, Mode::Lecture);
    fe.lectureSeule = r.Bon() && fe.f.Ouvert();
    return r;
}

Resultat EcrireCurseur(FichierEnreg& fe, const EnteteTOC& h) {
    // A cursor move alone is not worth a flush: a LOAD must not wait for the disk.
    if (!fe.lectureSeule) return Ecrire(fe, {{1, Encoder(h)}}, false);
    gCurseur = {plat::IdentiteDe(fe.f), h.PtrCour};
    return {};
}

EtatTOC EtatDuCatalogue() {
    plat::Fichier f;
    int err = plat::OuvrirFichier(f, kFichierTOC, plat::Acces::LectureEcriture, false);
    plat::FermerFichier(f);
    if (err == ENOENT) return EtatTOC::Absent;
    if (!EcritureRefusee(err)) return EtatTOC::Present;
    // One that cannot even be read is said by the first operation, which ends the run.
    err = plat::OuvrirFichier(f, kFichierTOC, plat::Acces::Lecture, false);
    plat::FermerFichier(f);
    return err == 0 ? EtatTOC::LectureSeule : EtatTOC::Present;
}

namespace {

Resultat Erreur(FichierEnreg& fe, int err) { return {Raison::ErreurSysteme, err, TexteErreurFichier(fe.nom, err)}; }

Resultat PasDEntree(int n) {
    return {Raison::Endommage, 0,
            plat::Cp437("Catalogue TOC endommagé : pas d'entrée à l'enregistrement " + std::to_string(n) +
                        ", opération abandonnée ; " + kConseilReparation)};
}

int EcrireImage(FichierEnreg& fe, int n, const uint8_t* octets) {
    const int64_t position = static_cast<int64_t>(n - 1) * fe.longueur;
    return plat::EcrireA(fe.f, position, octets, static_cast<size_t>(fe.longueur));
}

}  // namespace

Resultat LireEntete(FichierEnreg& fe, EnteteTOC& h) {
    uint8_t octets[kLongueurEnregTOC];
    const int r = LireEnregistrement(fe, 1, octets);
    if (r > 0) return Erreur(fe, r);
    h = r == 0 ? DecoderEntete(octets) : EnteteTOC{};
    // Only onto an entry record that the list may hold: the owner may have blanked the catalogue.
    if (gCurseur.PtrCour >= 2 && h.NbFic > 0 && gCurseur.PtrCour < IndexLibreDe(h) &&
        gCurseur.PtrCour <= NombreEnreg(fe) && plat::IdentiteDe(fe.f) == gCurseur.fichier)
        h.PtrCour = gCurseur.PtrCour;
    return {};
}

Resultat EstEntree(FichierEnreg& fe, int n) {
    if (n >= 2 && n <= NombreEnreg(fe)) return {};
    return PasDEntree(n);
}

Resultat LireEntree(FichierEnreg& fe, int n, EnregTOC& e) {
    uint8_t octets[kLongueurEnregTOC];
    const int r = n < 2 ? kIncomplet : LireEnregistrement(fe, n, octets);
    if (r > 0) return Erreur(fe, r);
    if (r != 0) return PasDEntree(n);
    e = DecoderEnreg(octets);
    return {};
}

Resultat Ecrire(FichierEnreg& fe, const std::vector<Ecriture>& ecritures, bool synchroniser) {
    const int64_t tailleAvant = plat::TailleFichier(fe.f);
    if (tailleAvant < 0) return Erreur(fe, errno);
    std::vector<Ecriture> anciennes;
    for (const Ecriture& e : ecritures) {
        Ecriture avant{e.n, {}};
        const int r = LireEnregistrement(fe, e.n, avant.image.data());
        if (r > 0) return Erreur(fe, r);
        if (r == 0) anciennes.push_back(avant);
    }
    for (size_t i = 0; i < ecritures.size(); ++i) {
        const int err = EcrireImage(fe, ecritures[i].n, ecritures[i].image.data());
        if (err == 0) continue;
        // Best effort: a disk that refuses one write may still take back the old bytes.
        bool repris = true;
        for (size_t j = i + 1; j-- > 0;) {
            for (const Ecriture& a : anciennes)
                if (a.n == ecritures[j].n && EcrireImage(fe, a.n, a.image.data()) != 0) repris = false;
        }
        // A record left changed may point to one past the old end (an append's old last entry to
        // the new record): the file keeps it then, so that the link leads to a record that points
        // back, the harmless trace of a cut append.
        if (repris) plat::Tronquer(fe.f, tailleAvant);
        return Erreur(fe, err);
    }
    // A header written to the file holds the cursor again.
    for (const Ecriture& e : ecritures)
        if (e.n == 1 && gCurseur.PtrCour != 0 && plat::IdentiteDe(fe.f) == gCurseur.fichier) gCurseur = {};
    if (!synchroniser) return {};
    if (const int err = plat::Synchroniser(fe.f)) {
        Resultat r = Erreur(fe, err);
        r.ecrit = true;
        return r;
    }
    return {};
}

}  // namespace cat

/*
 * Turns one walk of TOC into a Catalogue with a printable error text. LireCatalogue settles lock,
 * system and header failures first, then passes the walk to ErreurListe, which tells where the
 * links break; NomAffichable converts stored names and system texts for both.
 */
#include "store/lecture_toc.h"

#include "base/cp437.h"

namespace depot {

std::string ErreurListe(const cat::Resultat& lu, const cat::ListeTOC& liste) {
    const int nb = liste.entete.NbFic;
    const int lues = static_cast<int>(liste.entrees.size());
    if (lu.raison == cat::Raison::Endommage) {
        // The link that could not be followed: PtrDeb when no entry was read, else the last
        // entry's PtrSuiv. If it is the numero of an entry already read the list loops; otherwise
        // the record is reported as nonexistent.
        const int p = lues == 0 ? liste.entete.PtrDeb : liste.entrees.back().enreg.PtrSuiv;
        for (const EntreeCatalogue& e : liste.entrees) {
            if (e.numero == p) {
                return "liste du catalogue rompue : l'enregistrement " + std::to_string(liste.entrees.back().numero) +
                       " revient sur l'enregistrement " + std::to_string(p) + " (boucle)";
            }
        }
        return "liste du catalogue rompue : l'enregistrement " + std::to_string(p) + " n'existe pas (entrée " +
               std::to_string(lues + 1) + " sur " + std::to_string(nb) + ")";
    }
    if (!lu.Bon()) return NomAffichable(lu.texte);
    // The last entry is left out because pointing to itself is its normal end. Records 2, 3, 3, 3
    // with NbFic 4 stop at i = 1: 2 entries instead of 4.
    for (int i = 0; i + 1 < lues; ++i) {
        const EntreeCatalogue& e = liste.entrees[static_cast<size_t>(i)];
        if (e.enreg.PtrSuiv == e.numero) {
            return "liste du catalogue rompue : elle s'arrête après " + std::to_string(i + 1) + " entrées au lieu de " +
                   std::to_string(nb);
        }
    }
    return {};
}

Catalogue LireCatalogue() {
    Catalogue c;
    cat::ListeTOC liste;
    const cat::Resultat lu = cat::LireListe(liste);
    c.absent = liste.absent;
    if (lu.raison == cat::Raison::Occupe) {
        c.erreur = "TOC est occupé par un autre programme";
        return c;
    }
    // A file the system refuses before its header is no damaged catalogue (a loop of links, a
    // folder, a failing disk): a rebuild would not mend it.
    if (lu.raison == cat::Raison::ErreurSysteme && liste.taille < cat::kLongueurEnregTOC) {
        c.erreur = NomAffichable(lu.texte);
        return c;
    }
    if (liste.absent) {
        c.erreur = "TOC est absent";
        return c;
    }
    if (liste.taille < cat::kLongueurEnregTOC) {
        c.erreur = liste.taille == 0 ? "TOC est vide (aucun en-tête)" : "TOC est trop court pour un en-tête";
        c.endommage = true;
        return c;
    }
    c.entete = liste.entete;
    // Must run before the entries are moved out of `liste`, since ErreurListe reads them.
    c.erreur = ErreurListe(lu, liste);
    // A system error during the walk sets the text but not the flag, so Lister advises no repair.
    c.endommage = !c.erreur.empty() && lu.raison != cat::Raison::ErreurSysteme;
    c.entrees = std::move(liste.entrees);
    // A list that ends early repeats its last entry: only the entries up to that end are its own.
    for (size_t i = 0; i + 1 < c.entrees.size(); ++i) {
        if (c.entrees[i].enreg.PtrSuiv == c.entrees[i].numero) {
            c.entrees.resize(i + 1);
            break;
        }
    }
    return c;
}

std::string NomAffichable(const std::string& cp437) {
    // An empty or all-blank name gives npos, hence length 0.
    const size_t fin = cp437.find_last_not_of(' ');
    return plat::Utf8De(std::string_view(cp437).substr(0, fin == std::string::npos ? 0 : fin + 1));
}

std::string NomAffichable(const cat::EnregTOC& e) {
    return NomAffichable(std::string(e.NomFichier.data(), e.NomFichier.size()));
}

}  // namespace depot

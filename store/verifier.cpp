// Verify reads only: TOC through the read-only walk, each data file whole.
#include <cerrno>

#include "store/depot.h"
#include "store/format_dai.h"
#include "store/lecture_toc.h"
#include "platform/fichier.h"
#include "store/lecture_fichier.h"

namespace depot {

namespace {

std::string Designation(const EntreeCatalogue& e) {
    return "enregistrement " + std::to_string(e.numero) + " (« " + NomAffichable(e.enreg) + " », type " +
           std::to_string(e.enreg.TypF) + ")";
}

// The problem of one entry's data file, or "" when it is sound.
std::string ProblemeDonnees(const EntreeCatalogue& e) {
    const std::string nom = NomDonnees(e.enreg.Index);
    std::vector<uint8_t> octets;
    if (int err = LireFichierDAI(nom, octets)) {
        if (err == ENOENT) return "fichier de données " + nom + " absent";
        return "fichier de données " + nom + " illisible : " + plat::TexteErreur(err);
    }
    const Analyse a = AnalyserFichierDAI(octets);
    if (a.Bon()) return {};
    return "fichier de données " + nom + " : " + TexteDefaut(a);
}

}  // namespace

int Verifier(std::ostream& out, std::ostream& err) {
    const Catalogue c = LireCatalogue();
    if (c.absent || (c.entrees.empty() && !c.erreur.empty())) {
        err << "Vérification impossible : " << c.erreur << "\n";
        return 1;
    }
    size_t enDefaut = 0;
    for (const EntreeCatalogue& e : c.entrees) {
        const std::string probleme = ProblemeDonnees(e);
        if (probleme.empty()) continue;
        ++enDefaut;
        out << "Problème : " << Designation(e) << " : " << probleme << "\n";
    }
    if (!c.erreur.empty()) out << "Problème : " << c.erreur << "\n";
    const size_t total = c.entrees.size();
    if (enDefaut == 0 && c.erreur.empty()) {
        out << "Vérification terminée : " << total << " entrée(s), toutes correctes\n";
        return 0;
    }
    out << "Vérification terminée : " << total << " entrée(s) lue(s), " << total - enDefaut
        << " correcte(s), " << enDefaut << " en défaut";
    if (!c.erreur.empty()) out << ", liste du catalogue rompue";
    out << "\n";
    return 1;
}

}  // namespace depot

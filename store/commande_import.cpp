// tombril import FICHIER...: each file read (a regular file no larger than a DAI file, checked
// before any byte is read), then imported through ImporterOctets; one line per file.
#include "platform/fichier.h"
#include "store/depot.h"
#include "store/importer.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"

namespace depot {

namespace {

std::string NomDeBase(const std::string& chemin) {
    const size_t barre = chemin.find_last_of('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

Issue ImporterUn(const FichierAImporter& f, std::ostream& out, std::ostream& err) {
    std::vector<uint8_t> octets;
    BilanImport b;
    if (const int e = LireFichierDAI(f.chemin, octets)) {
        b.issue = Issue::Refuse;
        b.raison = "lecture impossible : " + plat::TexteErreur(e);
    } else {
        b = ImporterOctets(octets, {f.nom, f.type, NomDeBase(f.chemin)});
    }
    if (b.issue != Issue::Importe) {
        err << "Refusé : " << f.chemin << " : " << b.raison << "\n";
        return b.issue;
    }
    if (!b.avertissement.empty()) err << "Attention : " << f.chemin << " : " << b.avertissement << "\n";
    out << "Importé : " << f.chemin << " → enregistrement " << b.enreg << ", fichier " << NomDonnees(b.index)
        << ", nom « " << NomAffichable(b.nom) << " », type " << b.type << "\n";
    return Issue::Importe;
}

}  // namespace

int Importer(const std::vector<FichierAImporter>& fichiers, std::ostream& out, std::ostream& err) {
    size_t importes = 0;
    size_t i = 0;
    for (; i < fichiers.size(); ++i) {
        const Issue issue = ImporterUn(fichiers[i], out, err);
        if (issue == Issue::Importe) ++importes;
        if (issue == Issue::Arret) {
            ++i;
            break;
        }
    }
    if (i < fichiers.size())
        err << "Import interrompu : " << fichiers.size() - i << " fichier(s) non traité(s)\n";
    if (fichiers.size() > 1)
        out << importes << " fichier(s) importé(s) sur " << fichiers.size() << "\n";
    return importes == fichiers.size() ? 0 : 1;
}

}  // namespace depot

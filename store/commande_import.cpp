// tombril import FICHIER...: each file read (a regular file no larger than a DAI file, checked
// before any byte is read), then imported through ImporterOctets; one line per file. A recording
// is decoded first, and each good DAI file found in it goes the same way.
#include "platform/fichier.h"
#include "store/depot.h"
#include "store/enregistrements.h"
#include "store/importer.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"

namespace depot {

namespace {

std::string NomDeBase(const std::string& chemin) {
    const size_t barre = chemin.find_last_of('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

Issue ImporterUn(const FichierAImporter& f, const OptionsCommandeImport& options, std::ostream& out,
                 std::ostream& err) {
    if (EstEnregistrement(f.chemin)) {
        auto importer = [&](const FichierAImporter& g, const std::string& libelle, const std::vector<uint8_t>& octets) {
            return InscrireFichier(g, libelle, octets, out, err);
        };
        return ImporterEnregistrement(f, options, importer, out, err);
    }
    // --analyse looks at recordings; it writes nothing either.
    if (options.essai || options.analyse) return EssayerFichierDAI(f, out, err);
    std::vector<uint8_t> octets;
    if (const int e = LireFichierDAI(f.chemin, octets)) {
        err << "Refusé : " << f.chemin << " : lecture impossible : " << plat::TexteErreur(e) << "\n";
        return Issue::Refuse;
    }
    return InscrireFichier(f, f.chemin, octets, out, err);
}

}  // namespace

// `libelle` names the file in the report: its path, or where it was found in a recording.
Issue InscrireFichier(const FichierAImporter& f, const std::string& libelle, const std::vector<uint8_t>& octets,
                      std::ostream& out, std::ostream& err) {
    const BilanImport b = ImporterOctets(octets, {f.nom, f.type, NomDeBase(f.chemin), std::nullopt, false});
    if (b.issue != Issue::Importe) {
        err << "Refusé : " << libelle << " : " << b.raison << "\n";
        return b.issue;
    }
    if (!b.avertissement.empty()) err << "Attention : " << libelle << " : " << b.avertissement << "\n";
    if (const std::string blocs = AvertissementBlocs(octets); !blocs.empty())
        err << "Attention : " << libelle << " " << blocs << "\n";
    out << "Importé : " << libelle << " → enregistrement " << b.enreg << ", fichier " << NomDonnees(b.index)
        << ", nom « " << NomAffichable(b.nom) << " », type " << b.type << MentionGenre(octets) << "\n";
    return Issue::Importe;
}

int Importer(const std::vector<FichierAImporter>& fichiers, std::ostream& out, std::ostream& err) {
    return Importer(fichiers, OptionsCommandeImport{}, out, err);
}

int Importer(const std::vector<FichierAImporter>& fichiers, const OptionsCommandeImport& options, std::ostream& out,
             std::ostream& err) {
    size_t importes = 0;
    size_t i = 0;
    for (; i < fichiers.size(); ++i) {
        const Issue issue = ImporterUn(fichiers[i], options, out, err);
        if (issue == Issue::Importe) ++importes;
        if (issue == Issue::Arret) {
            ++i;
            break;
        }
    }
    if (i < fichiers.size()) err << "Import interrompu : " << fichiers.size() - i << " fichier(s) non traité(s)\n";
    if (fichiers.size() > 1 && options.essai)
        out << importes << " fichier(s) correct(s) sur " << fichiers.size() << " ; essai : rien n'est écrit\n";
    else if (fichiers.size() > 1)
        out << importes << " fichier(s) importé(s) sur " << fichiers.size() << "\n";
    return importes == fichiers.size() ? 0 : 1;
}

}  // namespace depot

// Verify reads only: every record of TOC under a shared lock, the list checked on them, then each
// entry's data file whole, and the folder's numbered files that no entry names.
#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <tuple>

#include "catalogue/noyau.h"
#include "platform/fichier.h"
#include "store/controle_liste.h"
#include "store/depot.h"
#include "store/format_dai.h"
#include "store/homonymes.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"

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

// A new list of every sound numbered file, the old catalogue kept: it mends each problem this
// check reports.
const char* const kReparation =
    "tombril rebuild refait le catalogue à partir des fichiers de données (l'ancien est gardé dans TOC.bak)";

// The older entry of a pair made distinct again, by the name a SAVE would have given it.
const char* const kDoublons =
    "tombril export N ancien.dai (N : l'enregistrement le plus ancien), puis le supprimer (menu de tombril, s) et "
    "tombril import --name \"N~NOM\" ancien.dai ; ou refaire le SAVE de ce nom depuis le DAI, qui renomme les anciens";

}  // namespace

int Verifier(std::ostream& out, std::ostream& err) {
    cat::ListeTOC liste;
    std::vector<cat::EnregTOC> enregs;
    const cat::Resultat lu = cat::LireTout(liste, enregs);
    std::string impossible;
    if (!lu.Bon())
        impossible =
            lu.raison == cat::Raison::Occupe ? "TOC est occupé par un autre programme" : NomAffichable(lu.texte);
    else if (liste.absent)
        impossible = "TOC est absent";
    else if (liste.taille < cat::kLongueurEnregTOC)
        impossible = liste.taille == 0 ? "TOC est vide (aucun en-tête)" : "TOC est trop court pour un en-tête";
    if (!impossible.empty()) {
        err << "Vérification impossible : " << impossible;
        // Only a file that is there to read and holds no header is the store's own to mend.
        if (lu.Bon()) err << " ; " << kReparation;
        err << "\n";
        return 1;
    }
    const ControleListe c = ControlerListe(liste.entete, enregs);
    for (const std::string& p : c.problemes)
        out << "Problème : " << p << "\n";
    for (const std::string& a : c.avis)
        out << "Avis : " << a << "\n";
    size_t enDefaut = 0;
    std::set<int> nommes;
    for (const EntreeCatalogue& e : c.entrees) {
        nommes.insert(e.enreg.Index);
        const std::string probleme = ProblemeDonnees(e);
        if (probleme.empty()) continue;
        ++enDefaut;
        out << "Problème : " << Designation(e) << " : " << probleme << "\n";
    }
    // Two entries of one name and type: the LOAD of that name serves one or the other as the
    // cursor stands. The rebuild would keep both; the DAI's next SAVE of the name, or a rename by
    // hand, keeps the older apart.
    // Only entries of one type, length and 60 characters can share a name: grouped first, so a
    // large catalogue is not compared pair by pair.
    std::map<std::tuple<int16_t, int16_t, std::string>, std::vector<size_t>> groupes;
    for (size_t i = 0; i < c.entrees.size(); ++i) {
        const cat::EnregTOC& e = c.entrees[i].enreg;
        groupes[{e.TypF, e.LgNom, std::string(e.NomFichier.begin(), e.NomFichier.end())}].push_back(i);
    }
    std::vector<std::pair<size_t, size_t>> paires;  // each entry with the next one of its name
    for (const auto& [cle, indices] : groupes) {
        for (size_t a = 0; a < indices.size(); ++a) {
            for (size_t b = a + 1; b < indices.size(); ++b) {
                if (!MemeEntree(c.entrees[indices[a]].enreg, c.entrees[indices[b]].enreg)) continue;
                paires.push_back({indices[a], indices[b]});
                break;
            }
        }
    }
    std::sort(paires.begin(), paires.end());
    for (const auto& [a, b] : paires)
        out << "Problème : " << Designation(c.entrees[a]) << " et enregistrement " << c.entrees[b].numero
            << " ont le même nom et le même type : un LOAD de ce nom sert l'un ou l'autre selon le curseur\n";
    const size_t homonymes = paires.size();
    size_t orphelins = 0;
    for (int n : plat::FichiersNumerotes()) {
        if (n < 1 || n > 32767 || nommes.count(n)) continue;
        ++orphelins;
        out << "Problème : fichier de données " << NomDonnees(static_cast<int16_t>(n))
            << " orphelin : aucune entrée de la liste ne le nomme\n";
    }
    const size_t total = c.entrees.size();
    if (enDefaut == 0 && c.problemes.empty() && orphelins == 0 && homonymes == 0) {
        out << "Vérification terminée : " << total << " entrée(s), toutes correctes\n";
        return 0;
    }
    out << "Vérification terminée : " << total << " entrée(s) lue(s), " << total - enDefaut << " correcte(s), "
        << enDefaut << " en défaut";
    if (!c.problemes.empty()) out << ", " << c.problemes.size() << " problème(s) dans la liste du catalogue";
    if (orphelins) out << ", " << orphelins << " fichier(s) orphelin(s)";
    if (homonymes) out << ", " << homonymes << " nom(s) en double";
    out << "\n";
    if (enDefaut || !c.problemes.empty() || orphelins) out << "Pour réparer : " << kReparation << "\n";
    if (homonymes) out << "Pour un nom en double : " << kDoublons << "\n";
    return 1;
}

}  // namespace depot

// Export copies one data file byte for byte to a file that must not exist yet.
#include <algorithm>
#include <cerrno>

#include "base/cp437.h"
#include "base/nombres.h"
#include "fichierdai/blocs.h"
#include "platform/fichier.h"
#include "store/depot.h"
#include "store/enregistrements.h"
#include "store/format_dai.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"

namespace depot {

namespace {

// The five-character limit keeps std::stoi in Trouver within range: "99999" is taken as a number,
// "123456" only as the start of a name. The empty text is not a number.
bool QueDesChiffres(const std::string& texte) {
    return !texte.empty() && texte.size() <= 5 &&
           std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The entry of that record number when the list holds it, else the first from the start of the
// list whose name begins with the text (the prefix test of the catalogue searches, any type).
const EntreeCatalogue* Trouver(const Catalogue& c, const std::string& designation) {
    // A record number wins over a name, but a number no entry holds is not a failure: it falls
    // through to the prefix search, so "2048" can still find a program whose name begins with
    // those digits.
    if (QueDesChiffres(designation)) {
        const int numero = std::stoi(designation);
        for (const EntreeCatalogue& e : c.entrees)
            if (e.numero == numero) return &e;
    }
    // The names in the catalogue are in code page 437, so the text is converted before its length
    // and bytes are compared.
    const std::string prefixe = plat::Cp437(designation);
    // std::equal below reads as many bytes of NomFichier as the prefix has, with no check of its
    // own; a longer prefix would run past the field.
    if (prefixe.size() > cat::kLongueurNom) return nullptr;
    for (const EntreeCatalogue& e : c.entrees)
        if (std::equal(prefixe.begin(), prefixe.end(), e.enreg.NomFichier.begin())) return &e;
    return nullptr;
}

// export --wav names a .dai file directly when it names a file that is there and looks like a
// path or a .dai file (a catalogue's name would hardly end in ".dai" and hold no '/').
bool FichierDirect(const std::string& designation) {
    std::string fin = designation.size() >= 4 ? designation.substr(designation.size() - 4) : "";
    std::transform(fin.begin(), fin.end(), fin.begin(), [](unsigned char c) { return std::tolower(c); });
    return (fin == ".dai" || designation.find('/') != std::string::npos) && TailleFichier(designation) >= 0 &&
           !plat::EstUnDossier(designation);
}

// Returns 0 or the errno. A failed creation returns before the cleanup, so a file that already
// stood there is never removed; after a failed write or sync, the partial file made here is
// deleted.
int Copier(const std::vector<uint8_t>& octets, const std::string& sortie) {
    plat::Fichier f;
    if (int err = plat::CreerExclusif(f, sortie)) return err;
    int err = plat::EcrireA(f, 0, octets.data(), octets.size());
    // The sync comes before the close, and its error counts as a failed copy, so success is
    // reported only once the data has been synchronised.
    if (err == 0) err = plat::Synchroniser(f);
    plat::FermerFichier(f);
    if (err) plat::SupprimerFichier(sortie);
    return err;
}

// "enregistrement de 189 s à 44100 Hz, 16,7 Mo": what the user will play, and what it takes.
std::string Enregistrement(int64_t trames, int frequence, const std::string& sortie) {
    const int64_t taille = TailleFichier(sortie);
    return "enregistrement de " + plat::Decimal(static_cast<double>(trames) / frequence, 0) + " s à " +
           std::to_string(frequence) + " Hz" +
           (taille < 0 ? "" : ", " + plat::Decimal(static_cast<double>(taille) / 1e6, 1) + " Mo");
}

}  // namespace

int Exporter(const std::string& designation, const std::string& sortie, std::ostream& out, std::ostream& err) {
    return Exporter(designation, sortie, OptionsExport{}, out, err);
}

int Exporter(const std::string& designation, const std::string& sortie, const OptionsExport& options, std::ostream& out,
             std::ostream& err) {
    std::string donnees, entree;
    std::vector<uint8_t> octets;
    const bool direct = options.wav && FichierDirect(designation);
    if (direct) {
        donnees = designation;
        entree = "le fichier " + designation;
        if (int er = LireFichierDAI(donnees, octets)) {
            err << "Export impossible : " << designation << " : " << plat::TexteErreur(er) << "\n";
            return 1;
        }
    } else {
        const Catalogue c = LireCatalogue();
        if (c.entrees.empty() && !c.erreur.empty()) {
            err << "Export impossible : " << c.erreur << "\n";
            return 1;
        }
        const EntreeCatalogue* e = Trouver(c, designation);
        if (!e && c.endommage) {
            // The entry may lie past the damage: say so rather than that it is not there.
            err << "Export impossible : catalogue endommagé : " << c.erreur << " ; " << cat::kConseilReparation << "\n";
            return 1;
        }
        if (!e) {
            err << "Export impossible : aucune entrée du catalogue ne correspond à « " << designation << " »\n";
            return 1;
        }
        donnees = NomDonnees(e->enreg.Index);
        entree = "l'enregistrement " + std::to_string(e->numero) + " (« " + NomAffichable(e->enreg) + " », type " +
                 std::to_string(e->enreg.TypF) + ")";
        if (int er = LireFichierDAI(donnees, octets)) {
            err << "Export impossible : fichier de données " << donnees << " de " << entree << " : "
                << plat::TexteErreur(er) << "\n";
            return 1;
        }
    }
    const bool versSortie = sortie == "-";
    int64_t trames = 0;
    if (versSortie) {
        out.flush();
        plat::SortieBinaire();
        out.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
        out.flush();
        if (!out) {
            err << "Export impossible : la sortie standard refuse l'écriture\n";
            return 1;
        }
    } else if (int er = plat::EstUnDossier(sortie) ? EISDIR
                        : options.wav              ? EcrireEnregistrement(octets, sortie, options, trames)
                                                   : Copier(octets, sortie)) {
        const std::string raison = er == ENOENT ? "le dossier de destination n'existe pas" : plat::TexteErreur(er);
        err << "Export impossible : " << sortie << " : " << raison << (er == EEXIST ? " ; rien n'est écrit" : "")
            << "\n";
        return 1;
    }
    const Analyse a = AnalyserFichierDAI(octets);
    if (!a.Bon()) err << "Attention : " << donnees << " est copié tel quel, mais " << TexteDefaut(a) << "\n";
    if (const std::string blocs = AvertissementBlocs(octets); options.wav && !blocs.empty())
        err << "Attention : " << donnees << " " << blocs << "\n";
    // On standard output the bytes stand alone: the report goes with the complaints.
    const std::string fichier = direct ? "" : ", fichier " + donnees;
    (versSortie ? err : out) << "Exporté : " << entree << fichier << " → "
                             << (versSortie ? "la sortie standard" : sortie) << " (" << octets.size() << " octets"
                             << (options.wav && !versSortie ? ", " + Enregistrement(trames, options.frequence, sortie)
                                                            : "")
                             << ")\n";
    return 0;
}

}  // namespace depot

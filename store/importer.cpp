// Import: every file is checked whole before anything is written; a good one goes to a new data
// file created exclusively and flushed, and only then into the catalogue, so that a failure
// leaves either both or neither.
#include <algorithm>
#include <cerrno>
#include <set>

#include "catalogue/toc.h"
#include "platform/cp437.h"
#include "platform/ecran.h"
#include "platform/runtime.h"
#include "platform/verrous.h"
#include "store/depot.h"
#include "store/enregistrements.h"
#include "store/erreurs.h"
#include "store/format_dai.h"
#include "store/lecture_toc.h"
#include "store/numerotation.h"
#include "store/systeme.h"

namespace depot {

namespace {

struct Etat {
    bool pret = false;
    std::set<int> pris;  // Index values of the catalogue's entries
    int depuis = kPremierNumero;
};

struct Choix {
    std::string nom;  // code page 437
    int16_t type = 0;
};

std::string Hexa2(uint8_t octet) {
    const char* chiffres = "0123456789ABCDEF";
    return {chiffres[octet >> 4], chiffres[octet & 15]};
}

bool Imprimable(const std::string& texte) {
    const bool tous = std::all_of(texte.begin(), texte.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    return tous && texte.find_first_not_of(' ') != std::string::npos;
}

std::string NomDeBase(const std::string& chemin) {
    const size_t barre = chemin.find_last_of('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

// The DAI name and type of the entry; false with the reason when the type cannot be had.
bool Choisir(const FichierAImporter& f, const std::vector<uint8_t>& octets, const Analyse& a, Choix& c,
             std::string& raison) {
    const std::string enTete = TexteBlocEnTete(octets, a);
    if (f.nom) c.nom = plat::Cp437(*f.nom);
    else if (Imprimable(enTete)) c.nom = enTete;
    else c.nom = plat::Cp437(NomDeBase(f.chemin));
    if (f.type) {
        c.type = *f.type;
        return true;
    }
    const uint8_t t = octets[0];
    if (t < '0' || t > '9') {
        raison = "l'octet de type 0x" + Hexa2(t) + " n'est pas un chiffre : donner le type avec --type";
        return false;
    }
    c.type = static_cast<int16_t>(t - '0');
    return true;
}

// A missing or empty TOC gets a blank header; the test and the write happen under one lock so
// that two imports starting together cannot blank each other's first entry.
bool PreparerTOC(std::string& raison) {
    plat::Fichier f;
    if (int err = plat::OuvrirFichier(f, cat::kFichierTOC, plat::Acces::LectureEcriture, true)) {
        raison = "TOC inaccessible : " + TexteErreurSysteme(err);
        return false;
    }
    int err = Verrouiller(f, true);
    const int64_t taille = err ? 0 : plat::TailleFichier(f);
    if (err == 0 && taille == 0) {
        cat::EnteteTOC vierge;
        vierge.texte.fill(' ');
        const auto image = cat::Encoder(vierge);
        err = plat::EcrireA(f, 0, image.data(), image.size());
        if (err == 0) err = Synchroniser(f);
    }
    plat::LeverVerrou(f);
    if (err) {
        raison = "TOC inaccessible : " + TexteErreurSysteme(err);
        return false;
    }
    if (taille > 0 && taille < cat::kLongueurEnregTOC) {
        raison = "TOC est endommagé (plus court qu'un en-tête) ; rien n'est changé";
        return false;
    }
    return true;
}

bool Preparer(Etat& etat, std::string& raison) {
    if (etat.pret) return true;
    if (!PreparerTOC(raison)) return false;
    const Catalogue c = LireCatalogue();
    if (!c.erreur.empty()) {
        raison = c.erreur + " ; lancer tombril verify";
        return false;
    }
    for (const EntreeCatalogue& e : c.entrees) etat.pris.insert(e.enreg.Index);
    etat.pret = true;
    return true;
}

// The data file: created, written and flushed; removed again when anything fails.
bool EcrireDonnees(Etat& etat, const std::vector<uint8_t>& octets, int& numero, std::string& raison) {
    plat::Fichier f;
    const NumeroCree cree = CreerDonneesLibre(f, etat.depuis, etat.pris);
    if (cree.numero == 0) {
        raison = cree.erreur ? "création du fichier de données impossible : " + TexteErreurSysteme(cree.erreur)
                             : "plus aucun numéro de fichier de données libre (00001 à 32767)";
        return false;
    }
    int err = plat::EcrireA(f, 0, octets.data(), octets.size());
    if (err == 0) err = Synchroniser(f);
    plat::FermerFichier(f);
    if (err == 0) err = SynchroniserDossierCourant();
    const std::string nom = NomDonnees(static_cast<int16_t>(cree.numero));
    if (err) {
        SupprimerFichier(nom);
        raison = "écriture de " + nom + " impossible : " + TexteErreurSysteme(err);
        return false;
    }
    numero = cree.numero;
    etat.pris.insert(numero);
    etat.depuis = numero + 1;
    return true;
}

// The catalogue says why it refused on the console screen, which no one draws in this mode:
// its last line is taken back from there for the report.
std::string DerniereLigneEcran() {
    const plat::Ecran& ecran = plat::P().ecran;
    const int ligne = plat::ColonneCurseur(ecran) == 1 ? plat::LigneCurseur(ecran) - 1 : plat::LigneCurseur(ecran);
    if (ligne < 1) return {};
    std::string texte;
    for (int c = 1; c <= plat::kColonnes; ++c)
        texte += static_cast<char>(plat::CelluleDe(plat::PageMontree(ecran), ligne, c).car);
    return NomAffichable(texte);
}

bool Ajouter(cat::EnregTOC& e, std::string& raison) {
    try {
        if (cat::AjouterEnreg(e)) return true;
        raison = DerniereLigneEcran();
    } catch (const plat::FinProgramme& fin) {
        raison = NomAffichable(fin.message);
    }
    return false;
}

// In this order: the recordings' import reports the same values as plain numbers.
enum class Issue { Importe = 0, Refuse = 1, Arret = 2 };

// `libelle` names the file in the report: its path, or where it was found in a recording.
Issue ImporterOctets(Etat& etat, const FichierAImporter& f, const std::string& libelle,
                     const std::vector<uint8_t>& octets, std::ostream& out, std::ostream& err) {
    auto refuser = [&](const std::string& raison) { err << "Refusé : " << libelle << " : " << raison << "\n"; };
    const Analyse a = AnalyserFichierDAI(octets);
    if (!a.Bon()) {
        refuser(TexteDefaut(a));
        return Issue::Refuse;
    }
    Choix choix;
    std::string raison;
    if (!Choisir(f, octets, a, choix, raison)) {
        refuser(raison);
        return Issue::Refuse;
    }
    if (!Preparer(etat, raison)) {
        refuser(raison);
        return Issue::Arret;
    }
    const SignauxDifferes differes;
    int numero = 0;
    if (!EcrireDonnees(etat, octets, numero, raison)) {
        refuser(raison);
        return Issue::Arret;
    }
    cat::EnregTOC e;
    e.Index = static_cast<int16_t>(numero);
    e.TypF = choix.type;
    e.NomFichier = cat::NomSur60(choix.nom);
    e.LgNom = static_cast<int16_t>(std::min<size_t>(choix.nom.size(), INT16_MAX));
    const std::string donnees = NomDonnees(e.Index);
    if (!Ajouter(e, raison)) {
        SupprimerFichier(donnees);
        refuser("le catalogue TOC n'a pas pu être mis à jour" + (raison.empty() ? "" : " (" + raison + ")") +
                " ; " + donnees + " est retiré");
        return Issue::Arret;
    }
    // The appended entry links to itself as the last one: its PtrSuiv is its record number.
    out << "Importé : " << libelle << " → enregistrement " << e.PtrSuiv << ", fichier " << donnees << ", nom « "
        << NomAffichable(choix.nom) << " », type " << e.TypF << MentionGenre(octets) << "\n";
    return Issue::Importe;
}

Issue ImporterUn(Etat& etat, const FichierAImporter& f, const OptionsImport& options, std::ostream& out,
                 std::ostream& err) {
    if (EstEnregistrement(f.chemin)) {
        auto importer = [&](const FichierAImporter& g, const std::string& libelle, const std::vector<uint8_t>& octets) {
            return static_cast<int>(ImporterOctets(etat, g, libelle, octets, out, err));
        };
        return static_cast<Issue>(ImporterEnregistrement(f, options, importer, out, err));
    }
    if (options.essai) return static_cast<Issue>(EssayerFichierDAI(f, out, err));
    std::vector<uint8_t> octets;
    if (int e = LireFichierEntier(f.chemin, octets)) {
        err << "Refusé : " << f.chemin << " : lecture impossible : " << TexteErreurSysteme(e) << "\n";
        return Issue::Refuse;
    }
    return ImporterOctets(etat, f, f.chemin, octets, out, err);
}

}  // namespace

int Importer(const std::vector<FichierAImporter>& fichiers, std::ostream& out, std::ostream& err) {
    return Importer(fichiers, OptionsImport{}, out, err);
}

int Importer(const std::vector<FichierAImporter>& fichiers, const OptionsImport& options, std::ostream& out,
             std::ostream& err) {
    Etat etat;
    size_t importes = 0;
    size_t i = 0;
    for (; i < fichiers.size(); ++i) {
        const Issue issue = ImporterUn(etat, fichiers[i], options, out, err);
        if (issue == Issue::Importe) ++importes;
        if (issue == Issue::Arret) {
            ++i;
            break;
        }
    }
    if (i < fichiers.size())
        err << "Import interrompu : " << fichiers.size() - i << " fichier(s) non traité(s)\n";
    if (fichiers.size() > 1 && options.essai)
        out << importes << " fichier(s) correct(s) sur " << fichiers.size() << " ; essai : rien n'est écrit\n";
    else if (fichiers.size() > 1)
        out << importes << " fichier(s) importé(s) sur " << fichiers.size() << "\n";
    return importes == fichiers.size() ? 0 : 1;
}

}  // namespace depot

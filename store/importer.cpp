// Import: every file is checked whole before anything is written. The bytes go first to a hidden
// file of this process, flushed; then, with TOC held, that file gets the lowest free number and
// the entry is appended straight after, so that a program killed in between leaves at most one
// numbered file that no entry names (verify lists it), never an entry without its data.
#include "store/importer.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "base/cp437.h"
#include "base/nombres.h"
#include "catalogue/acces_toc.h"
#include "catalogue/noyau.h"
#include "fichierdai/types.h"
#include "platform/fichier.h"
#include "platform/signaux.h"
#include "store/depot.h"
#include "store/format_dai.h"
#include "store/homonymes.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"
#include "store/provisoire.h"

namespace depot {

namespace {

inline constexpr int kPremierNumero = 1;
inline constexpr int kDernierNumero = 32767;

struct Choix {
    std::string nom;  // code page 437
    int16_t type = 0;
};

// The DAI name and type of the entry; false with the reason when the type cannot be had.
bool Choisir(const OptionsImport& o, const std::vector<uint8_t>& octets, const Analyse& a, Choix& c,
             std::string& raison) {
    const std::string enTete = TexteBlocEnTete(octets, a);
    if (o.nomOctets)
        c.nom = *o.nomOctets;
    else if (o.nom)
        c.nom = plat::Cp437(*o.nom);
    else if (NomImprimable(enTete))
        c.nom = enTete;
    else
        c.nom = plat::Cp437(o.nomSource);
    if (o.type) {
        c.type = *o.type;
        return true;
    }
    const int type = fdai::TypeCatalogue(octets[0]);
    if (type < 0) {
        raison = "l'octet de type 0x" + plat::Hexa2(octets[0]) + " n'est pas un chiffre : donner le type avec --type";
        return false;
    }
    c.type = static_cast<int16_t>(type);
    return true;
}

// A derived name as the entry holds it: its first LgNom characters (never more than 60).
std::string NomDuChamp(const cat::EnregTOC& e) {
    return std::string(e.NomFichier.data(), static_cast<size_t>(e.LgNom));
}

BilanImport Echec(Issue issue, const std::string& raison) {
    BilanImport b;
    b.issue = issue;
    b.raison = raison;
    return b;
}

// The lowest number that neither a file nor an entry holds gets the hidden file's bytes; an
// existing name refuses the link, which settles races with any other writer of the folder.
int Numeroter(const std::string& provisoire, const std::set<int>& pris, int& numero) {
    for (int n = kPremierNumero; n <= kDernierNumero; ++n) {
        if (pris.count(n)) continue;
        const int err = plat::Lier(provisoire, cat::NomDonnees(static_cast<int16_t>(n)));
        if (err == EEXIST) continue;
        if (err == 0) numero = n;
        return err;
    }
    numero = 0;
    return 0;
}

std::string Doublon(const std::vector<cat::EntreeListe>& entrees, const Choix& c) {
    const cat::TexteNom nom = cat::NomSur60(c.nom);
    for (const cat::EntreeListe& e : entrees) {
        if (e.enreg.TypF == c.type && e.enreg.NomFichier == nom) {
            return "une entrée de même nom et de même type existe déjà (enregistrement " + std::to_string(e.numero) +
                   ") ; la nouvelle est ajoutée quand même";
        }
    }
    return {};
}

// With TOC held: the number, then the entry.
BilanImport Inscrire(cat::FichierEnreg& toc, const std::string& provisoire, const Choix& choix, bool garder) {
    const int64_t taille = toc.f.Ouvert() ? plat::TailleFichier(toc.f) : 0;
    if (taille > 0 && taille < cat::kLongueurEnregTOC)
        return Echec(Issue::Arret, "TOC est endommagé (plus court qu'un en-tête) ; rien n'est changé");
    cat::ListeTOC liste;
    cat::Resultat lu = cat::LireEntete(toc, liste.entete);
    if (lu.Bon()) lu = cat::Parcourir(toc, liste.entete, liste.entrees);
    if (lu.raison == cat::Raison::ErreurSysteme) return Echec(Issue::Arret, NomAffichable(lu.texte));
    if (const std::string erreur = ErreurListe(lu, liste); !erreur.empty())
        return Echec(Issue::Arret, "catalogue endommagé : " + erreur + " ; " + cat::kConseilReparation);

    std::set<int> pris;
    for (const cat::EntreeListe& e : liste.entrees)
        pris.insert(e.enreg.Index);
    BilanImport b;
    const std::vector<cat::EntreeListe> homonymes =
        garder ? Homonymes(liste.entrees, choix.type, choix.nom) : std::vector<cat::EntreeListe>{};
    if (!garder) b.avertissement = Doublon(liste.entrees, choix);
    int numero = 0;
    if (const int err = Numeroter(provisoire, pris, numero))
        return Echec(Issue::Arret, "création du fichier de données impossible : " + plat::TexteErreur(err));
    if (numero == 0) return Echec(Issue::Arret, "plus aucun numéro de fichier de données libre (00001 à 32767)");
    const std::string donnees = cat::NomDonnees(static_cast<int16_t>(numero));
    if (const int err = plat::SynchroniserDossierCourant()) {
        plat::SupprimerFichier(donnees);
        return Echec(Issue::Arret, "écriture de " + donnees + " impossible : " + plat::TexteErreur(err));
    }

    cat::EnregTOC e;
    e.Index = static_cast<int16_t>(numero);
    e.TypF = choix.type;
    e.NomFichier = cat::NomSur60(choix.nom);
    e.LgNom = static_cast<int16_t>(std::min<size_t>(choix.nom.size(), INT16_MAX));
    const cat::Resultat r = cat::AjouterDans(toc, e, homonymes);
    b.enreg = e.PtrSuiv;
    b.index = e.Index;
    b.nom = choix.nom;
    b.type = e.TypF;
    for (const cat::EntreeListe& h : homonymes)
        b.gardes.push_back(NomDuChamp(h.enreg));
    if (!r.Bon()) {
        const std::string pourquoi = " (" + NomAffichable(r.texte) + ")";
        if (r.ecrit) {
            b.issue = Issue::Arret;
            b.ecrit = true;
            b.raison = "le catalogue TOC n'a peut-être pas été écrit sur le disque" + pourquoi + " ; " + donnees +
                       " est gardé : lancer tombril verify";
            return b;
        }
        plat::SupprimerFichier(donnees);
        return Echec(Issue::Arret,
                     "le catalogue TOC n'a pas pu être mis à jour" + pourquoi + " ; " + donnees + " est retiré");
    }
    // The appended entry links to itself as the last one: its PtrSuiv is its record number.
    b.issue = Issue::Importe;
    return b;
}

}  // namespace

BilanImport ImporterOctets(const std::vector<uint8_t>& octets, const OptionsImport& options) {
    if (static_cast<int64_t>(octets.size()) > kTailleMaxDAI)
        return Echec(Issue::Refuse, plat::TexteErreur(plat::kTropGrand));
    const Analyse a = AnalyserFichierDAI(octets);
    if (!a.Bon()) return Echec(Issue::Refuse, TexteDefaut(a));
    Choix choix;
    std::string raison;
    if (!Choisir(options, octets, a, choix, raison)) return Echec(Issue::Refuse, raison);

    std::string provisoire;
    if (const int err = EcrireProvisoire(octets, provisoire))
        return Echec(Issue::Arret, "écriture du fichier provisoire impossible : " + plat::TexteErreur(err));
    BilanImport b;
    {
        // Ctrl-C and the like wait until the data file and its entry are both written or neither.
        const plat::SignauxDifferes differes;
        cat::FichierEnreg toc;
        const cat::Resultat ouvert = cat::OuvrirTOC(toc, cat::Mode::MiseAJour, true);
        b = ouvert.Bon() ? Inscrire(toc, provisoire, choix, options.garderHomonymes)
                         : Echec(Issue::Arret, NomAffichable(ouvert.texte));
    }
    plat::SupprimerFichier(provisoire);
    return b;
}

}  // namespace depot

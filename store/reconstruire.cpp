// Rebuild: a new TOC from the numbered data files of the folder, in number order, each entry's
// type taken from the file itself, its name too unless the earlier list has an entry for that
// data file: that name may have been given with --name or typed at the menu, and the file's own
// is only its name block. The new catalogue is written whole to a hidden file
// and flushed; then, with TOC held, the old one is kept as TOC.bak and the new one renamed into
// its place, so that a run cut off anywhere leaves the old catalogue or the new one. The other
// program, waiting for the lock meanwhile, finds the new file (the catalogue's opens check it).
#include <algorithm>
#include <map>

#include "base/cp437.h"
#include "catalogue/acces_toc.h"
#include "catalogue/noyau.h"
#include "catalogue/sauvegarde.h"
#include "platform/fichier.h"
#include "platform/signaux.h"
#include "store/depot.h"
#include "store/format_dai.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"
#include "store/provisoire.h"

namespace depot {

namespace {

// The entry for one data file, or false with the reason it is left out.
bool EntreeDe(int numero, cat::EnregTOC& e, std::string& raison) {
    const std::string nom = NomDonnees(static_cast<int16_t>(numero));
    std::vector<uint8_t> octets;
    if (const int err = LireFichierDAI(nom, octets)) {
        raison = "illisible : " + plat::TexteErreur(err);
        return false;
    }
    const Analyse a = AnalyserFichierDAI(octets);
    if (!a.Bon()) {
        raison = TexteDefaut(a);
        return false;
    }
    const std::string enTete = TexteBlocEnTete(octets, a);
    const std::string texte = NomImprimable(enTete) ? enTete : nom;
    const uint8_t t = octets[0];
    e = cat::EnregTOC{};
    e.Index = static_cast<int16_t>(numero);
    // A digit is the DAI's own type byte; any other byte is kept as its value.
    e.TypF = static_cast<int16_t>(t >= '0' && t <= '9' ? t - '0' : t);
    e.NomFichier = cat::NomSur60(texte);
    e.LgNom = static_cast<int16_t>(std::min<size_t>(texte.size(), INT16_MAX));
    return true;
}

// The names of the earlier list by data file, as far as it can be walked (up to a damage).
std::map<int, cat::EnregTOC> NomsAnciens(cat::FichierEnreg& toc) {
    std::map<int, cat::EnregTOC> noms;
    cat::EnteteTOC h;
    if (!cat::LireEntete(toc, h).Bon()) return noms;
    std::vector<cat::EntreeListe> liste;
    cat::Parcourir(toc, h, liste);
    for (const cat::EntreeListe& e : liste) {
        const std::string nom(e.enreg.NomFichier.data(), e.enreg.NomFichier.size());
        if (nom.find_first_not_of(' ') != std::string::npos) noms.emplace(e.enreg.Index, e.enreg);
    }
    return noms;
}

std::vector<uint8_t> Image(std::vector<cat::EnregTOC>& entrees) {
    const int n = static_cast<int>(entrees.size());
    cat::EnteteTOC h;
    if (n > 0) {
        h.IndexLibre = static_cast<int16_t>(n + 2);
        h.PtrDeb = 2;
        h.PtrFin = static_cast<int16_t>(n + 1);
        h.PtrCour = 2;
        h.NbFic = static_cast<int16_t>(n);
    }
    const auto entete = cat::Encoder(h);
    std::vector<uint8_t> octets(entete.begin(), entete.end());
    for (int i = 0; i < n; ++i) {
        cat::EnregTOC& e = entrees[static_cast<size_t>(i)];
        const int enreg = i + 2;
        e.PtrPrec = static_cast<int16_t>(i == 0 ? enreg : enreg - 1);
        e.PtrSuiv = static_cast<int16_t>(i == n - 1 ? enreg : enreg + 1);
        const auto image = cat::Encoder(e);
        octets.insert(octets.end(), image.begin(), image.end());
    }
    return octets;
}

// With TOC held: the old one kept, the new one put in its place.
cat::Resultat Remplacer(cat::FichierEnreg& toc, const std::string& nouveau, bool& garde) {
    if (cat::Resultat r = cat::GarderCopieTOC(toc, garde); !r.Bon()) return r;
    int err = plat::Renommer(nouveau, cat::kFichierTOC);
    if (err == 0) err = plat::SynchroniserDossierCourant();
    if (err) return {cat::Raison::ErreurSysteme, err, cat::TexteErreurFichier(cat::kFichierTOC, err)};
    return {};
}

}  // namespace

int Reconstruire(std::ostream& out, std::ostream& err) {
    // TOC is held from the look at the folder to the rename, so that no import lands in between
    // (its entry would be lost with the old catalogue).
    cat::FichierEnreg toc;
    if (cat::Resultat r = cat::OuvrirTOC(toc, cat::Mode::MiseAJour); !r.Bon()) {
        err << "Reconstruction impossible : " << NomAffichable(r.texte) << "\n";
        return 1;
    }
    const std::map<int, cat::EnregTOC> anciens = NomsAnciens(toc);
    std::vector<cat::EnregTOC> entrees;
    std::vector<std::string> nommesParFichier;
    size_t ecartes = 0;
    for (int numero : plat::FichiersNumerotes()) {
        if (numero < 1 || numero > 32767) continue;
        cat::EnregTOC e;
        std::string raison;
        if (static_cast<int>(entrees.size()) == cat::kDernierEnreg - 1) {
            raison = "le catalogue est plein";
        } else if (EntreeDe(numero, e, raison)) {
            if (const auto a = anciens.find(numero); a != anciens.end()) {
                e.NomFichier = a->second.NomFichier;
                e.LgNom = a->second.LgNom;
            } else {
                nommesParFichier.push_back(NomDonnees(static_cast<int16_t>(numero)) + " « " + NomAffichable(e) + " »");
            }
            entrees.push_back(e);
            continue;
        }
        ++ecartes;
        out << "Écarté : " << NomDonnees(static_cast<int16_t>(numero)) << " : " << raison << "\n";
    }

    const plat::SignauxDifferes differes;
    std::string nouveau;
    cat::Resultat r;
    bool garde = false;
    if (const int e = EcrireProvisoire(Image(entrees), nouveau)) {
        r = {cat::Raison::ErreurSysteme, e, cat::TexteErreurFichier(cat::kFichierTOC, e)};
    } else {
        r = Remplacer(toc, nouveau, garde);
        if (!r.Bon()) plat::SupprimerFichier(nouveau);
    }
    if (garde) out << NomAffichable(cat::TexteCopieGardee()) << "\n";
    if (!r.Bon()) {
        err << "Reconstruction impossible : " << NomAffichable(r.texte) << "\n";
        return 1;
    }
    // Without an earlier list every name is the file's own: one word says it.
    if (!anciens.empty()) {
        for (const std::string& n : nommesParFichier)
            out << "Nom tiré du fichier : " << n << "\n";
    }
    out << "TOC reconstruit : " << entrees.size() << " entrée(s)";
    if (anciens.empty() && !entrees.empty()) out << ", noms tirés des fichiers";
    if (!anciens.empty()) out << ", " << entrees.size() - nommesParFichier.size() << " nom(s) gardé(s) du catalogue";
    if (ecartes) out << ", " << ecartes << " fichier(s) de données écarté(s)";
    out << "\n";
    return ecartes ? 1 : 0;
}

}  // namespace depot

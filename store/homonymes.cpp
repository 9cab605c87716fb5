/*
 * Renames the older entries that share a type and name with a record just saved. The TOC is opened
 * for update and read whole, the changed entries are encoded into a list, and that list is written
 * in one call. The new names are handed back only if the write succeeds.
 */
#include "store/homonymes.h"

#include <algorithm>

#include "catalogue/acces_toc.h"
#include "catalogue/noyau.h"
#include "platform/signaux.h"
#include "store/lecture_toc.h"

namespace depot {

// The cut falls on the end of the name, so the record number in front survives and keeps derived
// names distinct even for names of full length.
std::string NomDerive(const std::string& nom, int16_t enreg) {
    const std::string tete = std::to_string(enreg) + "~";
    return (tete + nom).substr(0, cat::kLongueurNom);
}

Renommage GarderHomonymes(int16_t type, const std::string& nom, int16_t garde) {
    Renommage r;
    const plat::SignauxDifferes differes;
    cat::FichierEnreg toc;
    cat::ListeTOC liste;
    cat::Resultat lu = cat::OuvrirTOC(toc, cat::Mode::MiseAJour);
    if (lu.Bon()) lu = cat::LireEntete(toc, liste.entete);
    if (lu.Bon()) lu = cat::Parcourir(toc, liste.entete, liste.entrees);
    if (!lu.Bon()) {
        r.erreur = NomAffichable(lu.texte);
        return r;
    }
    const cat::TexteNom cherche = cat::NomSur60(nom);
    std::vector<cat::Ecriture> ecritures;
    std::vector<std::string> noms;
    for (cat::EntreeListe e : liste.entrees) {
        // The whole name must match here, unlike a LOAD's prefix test: saving "PROG" leaves
        // "PROG2" alone.
        if (e.numero == garde || e.enreg.TypF != type || e.enreg.NomFichier != cherche) continue;
        const std::string derive = NomDerive(nom, e.numero);
        e.enreg.NomFichier = cat::NomSur60(derive);
        e.enreg.LgNom = static_cast<int16_t>(derive.size());
        ecritures.push_back({e.numero, cat::Encoder(e.enreg)});
        noms.push_back(derive);
    }
    if (ecritures.empty()) return r;
    if (const cat::Resultat ecrit = cat::Ecrire(toc, ecritures); !ecrit.Bon()) {
        r.erreur = NomAffichable(ecrit.texte);
        return r;
    }
    r.noms = std::move(noms);
    return r;
}

}  // namespace depot

/*
 * Finds the entries that already hold a type and whole name, and works out the name each will be
 * kept under. Homonymes filters the list with MemeNom and tries derived names until NomPris finds
 * none in use. Names past 60 characters need the data file, so the catalogue's own fields are
 * compared first and the file is opened only when they agree.
 */
#include "store/homonymes.h"

#include <algorithm>

#include "store/format_dai.h"
#include "store/lecture_fichier.h"

namespace depot {

namespace {

// The cut at 60 characters drops the end of a long name, so a derived name fits whole in the
// catalogue's field and comparing it needs no data file.
std::string NomDeriveAvec(const std::string& nom, int16_t enreg, size_t tildes) {
    const std::string tete = std::to_string(enreg) + std::string(tildes, '~');
    return (tete + nom).substr(0, cat::kLongueurNom);
}

// Past 60 characters the whole name is the data file's name block; "" when it cannot be read.
std::string NomDuBloc(const cat::EnregTOC& e) {
    std::vector<uint8_t> octets;
    if (LireFichierDAI(cat::NomDonnees(e.Index), octets) != 0) return {};
    return TexteBlocEnTete(octets, AnalyserFichierDAI(octets));
}

bool NomPris(const std::vector<cat::EntreeListe>& entrees, int16_t type, const std::string& nom) {
    return std::any_of(entrees.begin(), entrees.end(),
                       [&](const cat::EntreeListe& e) { return e.enreg.TypF == type && MemeNom(e.enreg, nom); });
}

}  // namespace

std::string NomDerive(const std::string& nom, int16_t enreg) { return NomDeriveAvec(nom, enreg, 1); }

bool MemeNom(const cat::EnregTOC& e, const std::string& nom) {
    if (e.NomFichier != cat::NomSur60(nom) || e.LgNom != static_cast<int64_t>(nom.size())) return false;
    // The catalogue holds 60 characters; the rest is only in the data file.
    return nom.size() <= cat::kLongueurNom || NomDuBloc(e) == nom;
}

bool MemeEntree(const cat::EnregTOC& a, const cat::EnregTOC& b) {
    if (a.TypF != b.TypF || a.NomFichier != b.NomFichier || a.LgNom != b.LgNom) return false;
    if (a.LgNom <= cat::kLongueurNom) return true;
    const std::string nom = NomDuBloc(a);
    // An unreadable name block gives "", which must not count as a match, or two unreadable files
    // would pass for one name.
    return !nom.empty() && nom == NomDuBloc(b);
}

std::vector<cat::EntreeListe> Homonymes(const std::vector<cat::EntreeListe>& entrees, int16_t type,
                                        const std::string& nom) {
    std::vector<cat::EntreeListe> r;
    // Each entry is a copy, so NomPris goes on testing against the names as they stood. With
    // "7~PROG" already taken, record 7 becomes "7~~PROG".
    for (cat::EntreeListe e : entrees) {
        if (e.enreg.TypF != type || !MemeNom(e.enreg, nom)) continue;
        std::string derive = NomDerive(nom, e.numero);
        for (size_t tildes = 2; tildes < cat::kLongueurNom && NomPris(entrees, type, derive); ++tildes)
            derive = NomDeriveAvec(nom, e.numero, tildes);
        e.enreg.NomFichier = cat::NomSur60(derive);
        e.enreg.LgNom = static_cast<int16_t>(derive.size());
        r.push_back(e);
    }
    return r;
}

}  // namespace depot

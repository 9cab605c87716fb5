/*
 * Checks a catalogue's doubly linked list on the header and records given, gathering messages
 * instead of stopping at the first fault. The header's bounds come first, then a walk along
 * PtrSuiv from PtrDeb that fills entrees, and last the checks that compare the entries reached
 * with the header. Those on the count and the last entry run only if the walk found a proper end,
 * since a broken walk proves nothing about them.
 */
#include "store/controle_liste.h"

#include <map>
#include <set>

namespace depot {

namespace {

std::string Enreg(int n) { return "enregistrement " + std::to_string(n); }

}  // namespace

ControleListe ControlerListe(const cat::EnteteTOC& h, const std::vector<cat::EnregTOC>& enregs) {
    ControleListe c;
    auto probleme = [&](const std::string& texte) { c.problemes.push_back(texte); };
    const int libre = cat::IndexLibreDe(h);
    const int total = static_cast<int>(enregs.size());
    const int nb = h.NbFic;
    if (libre < 2 || libre > cat::kDernierEnreg + 1)
        probleme("en-tête : IndexLibre " + std::to_string(libre) + " hors de 2 à 32768");
    // Entries start at record 2, so an IndexLibre of 5 leaves room for records 2 to 4, three
    // entries at most.
    if (nb < 0 || nb > libre - 2)
        probleme("en-tête : NbFic " + std::to_string(nb) + " impossible avec IndexLibre " + std::to_string(libre));
    // A negative count, reported above, is then handled as an empty list.
    if (nb <= 0) {
        if (h.PtrDeb != 1 || h.PtrFin != 1 || h.PtrCour != 1)
            probleme("en-tête : liste vide mais PtrDeb, PtrFin ou PtrCour ne valent pas 1");
        return c;
    }
    // An entry lies in records 2 to IndexLibre - 1, and in the file.
    auto dansFichier = [&](int n) { return n >= 2 && n <= total; };
    auto valide = [&](int n) { return dansFichier(n) && n < libre; };
    for (const auto& [nom, p] :
         {std::pair<const char*, int>{"PtrDeb", h.PtrDeb}, {"PtrFin", h.PtrFin}, {"PtrCour", h.PtrCour}}) {
        if (!valide(p))
            probleme(std::string("en-tête : ") + nom + " " + std::to_string(p) +
                     " n'est pas un enregistrement d'entrée");
    }

    // The walk goes on past NbFic to the end it finds, so that a count too low shows as such.
    std::set<int> vus;
    int p = h.PtrDeb;
    int precedent = -1;
    bool fin = false;
    while (valide(p)) {
        // Each turn adds a new record to vus, which bounds the walk on a looping list. The first
        // turn can't fail here, so precedent is a real record in the message.
        if (!vus.insert(p).second) {
            probleme(Enreg(precedent) + " : PtrSuiv " + std::to_string(p) +
                     " revient sur une entrée déjà vue (boucle)");
            break;
        }
        const cat::EnregTOC& e = enregs[static_cast<size_t>(p - 1)];
        // The first entry's back link points to itself, just as the last entry's PtrSuiv does.
        const int attendu = precedent < 0 ? p : precedent;
        if (e.PtrPrec != attendu) {
            probleme(Enreg(p) + " : PtrPrec " + std::to_string(e.PtrPrec) + " au lieu de " + std::to_string(attendu));
        }
        c.entrees.push_back({static_cast<int16_t>(p), e});
        // No entry is given a longer name, and the DAI has no negative type.
        if (e.LgNom < 0 || e.LgNom > cat::kLongueurNomMax)
            probleme(Enreg(p) + " : LgNom " + std::to_string(e.LgNom) + " hors de 0 à " +
                     std::to_string(cat::kLongueurNomMax));
        if (e.TypF < 0) probleme(Enreg(p) + " : type " + std::to_string(e.TypF) + " négatif");
        if (e.PtrSuiv == p) {
            fin = true;
            break;
        }
        // With three entries in records 2 to 4 and IndexLibre 5, record 4 pointing to 5 and record
        // 5 pointing back to 4 show an append whose header wasn't written. The dansFichier test
        // has to precede the read of that record, which may lie past the end of enregs.
        const bool coupe = p == h.PtrFin && static_cast<int>(c.entrees.size()) == nb && e.PtrSuiv == libre &&
                           dansFichier(libre) && enregs[static_cast<size_t>(libre - 1)].PtrPrec == p;
        if (coupe) {
            c.avis.push_back(Enreg(p) + " : PtrSuiv " + std::to_string(libre) +
                             " garde la trace d'un ajout interrompu avant l'en-tête ; le prochain ajout la remplace");
            fin = true;
            break;
        }
        precedent = p;
        p = e.PtrSuiv;
    }
    // A loop leaves p valid and has been reported already; an empty entrees means that PtrDeb was
    // bad, reported too.
    if (!fin && !valide(p) && !c.entrees.empty()) {
        const int dernier = c.entrees.back().numero;
        std::string pourquoi = " n'est pas un enregistrement du fichier";
        if (p == libre && dansFichier(p))
            pourquoi = " pointe sur l'index libre (ajout interrompu)";
        else if (dansFichier(p))
            pourquoi = " est au-delà de l'index libre " + std::to_string(libre);
        probleme(Enreg(dernier) + " : PtrSuiv " + std::to_string(p) + pourquoi);
    }
    const int atteintes = static_cast<int>(c.entrees.size());
    if (fin && atteintes < nb) {
        probleme("liste du catalogue rompue : elle s'arrête après " + std::to_string(atteintes) +
                 " entrées au lieu de " + std::to_string(nb) + " (NbFic trop grand)");
    }
    if (fin && atteintes > nb) {
        probleme("en-tête : NbFic " + std::to_string(nb) + " alors que la liste compte " + std::to_string(atteintes) +
                 " entrées (NbFic trop petit)");
    }
    if (fin && c.entrees.back().numero != h.PtrFin) {
        probleme("en-tête : PtrFin " + std::to_string(h.PtrFin) + " n'est pas la dernière entrée (" +
                 Enreg(c.entrees.back().numero) + ")");
    }
    // An invalid PtrCour was reported with the header's pointers, so it isn't reported twice.
    if (valide(h.PtrCour) && !vus.count(h.PtrCour)) {
        probleme("en-tête : PtrCour " + std::to_string(h.PtrCour) + " n'est pas une entrée de la liste");
    }
    // The map keeps the first record seen for an Index, so a third entry on the same data file is
    // also reported against the first.
    std::map<int, int> parIndex;
    for (const cat::EntreeListe& e : c.entrees) {
        const auto [it, nouveau] = parIndex.emplace(e.enreg.Index, e.numero);
        if (!nouveau) {
            probleme(Enreg(e.numero) + " : même fichier de données " + cat::NomDonnees(e.enreg.Index) + " que l'" +
                     Enreg(it->second));
        }
    }
    return c;
}

}  // namespace depot

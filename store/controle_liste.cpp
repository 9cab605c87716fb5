#include "store/controle_liste.h"

#include <map>
#include <set>

namespace depot {

namespace {

std::string Enreg(int n) { return "enregistrement " + std::to_string(n); }

// What every check of one list needs: its header, its records, and where an entry may lie.
struct Liste {
    const cat::EnteteTOC& h;
    const std::vector<cat::EnregTOC>& enregs;
    int libre = cat::IndexLibreDe(h);
    int total = static_cast<int>(enregs.size());
    int nb = h.NbFic;

    bool DansFichier(int n) const { return n >= 2 && n <= total; }
    // An entry lies in records 2 to IndexLibre - 1, and in the file.
    bool Valide(int n) const { return DansFichier(n) && n < libre; }
};

// Where the walk of the links stopped.
struct Parcours {
    std::set<int> vus;
    int p = 0;         // the record it stopped on
    bool fin = false;  // on an entry that ends the list (its own PtrSuiv, or an interrupted append's trace)
};

// The header's fields on their own; false when the list is empty, so that nothing is walked.
bool ControlerEntete(const Liste& l, ControleListe& c) {
    const cat::EnteteTOC& h = l.h;
    if (l.libre < 2 || l.libre > cat::kDernierEnreg + 1)
        c.problemes.push_back("en-tête : IndexLibre " + std::to_string(l.libre) + " hors de 2 à 32768");
    if (l.nb < 0 || l.nb > l.libre - 2)
        c.problemes.push_back("en-tête : NbFic " + std::to_string(l.nb) + " impossible avec IndexLibre " +
                              std::to_string(l.libre));
    if (l.nb <= 0) {
        if (h.PtrDeb != 1 || h.PtrFin != 1 || h.PtrCour != 1)
            c.problemes.push_back("en-tête : liste vide mais PtrDeb, PtrFin ou PtrCour ne valent pas 1");
        return false;
    }
    for (const auto& [nom, p] :
         {std::pair<const char*, int>{"PtrDeb", h.PtrDeb}, {"PtrFin", h.PtrFin}, {"PtrCour", h.PtrCour}}) {
        if (!l.Valide(p))
            c.problemes.push_back(std::string("en-tête : ") + nom + " " + std::to_string(p) +
                                  " n'est pas un enregistrement d'entrée");
    }
    return true;
}

// The fields of one entry reached by the walk.
void ControlerEntree(int p, const cat::EnregTOC& e, ControleListe& c) {
    // No entry is given a longer name, and the DAI has no negative type.
    if (e.LgNom < 0 || e.LgNom > cat::kLongueurNomMax)
        c.problemes.push_back(Enreg(p) + " : LgNom " + std::to_string(e.LgNom) + " hors de 0 à " +
                              std::to_string(cat::kLongueurNomMax));
    if (e.TypF < 0) c.problemes.push_back(Enreg(p) + " : type " + std::to_string(e.TypF) + " négatif");
}

// The walk from PtrDeb. It goes on past NbFic to the end it finds, so that a count too low shows
// as such.
Parcours Parcourir(const Liste& l, ControleListe& c) {
    Parcours r;
    r.p = l.h.PtrDeb;
    int precedent = -1;
    while (l.Valide(r.p)) {
        const int p = r.p;
        if (!r.vus.insert(p).second) {
            c.problemes.push_back(Enreg(precedent) + " : PtrSuiv " + std::to_string(p) +
                                  " revient sur une entrée déjà vue (boucle)");
            break;
        }
        const cat::EnregTOC& e = l.enregs[static_cast<size_t>(p - 1)];
        const int attendu = precedent < 0 ? p : precedent;
        if (e.PtrPrec != attendu) {
            c.problemes.push_back(Enreg(p) + " : PtrPrec " + std::to_string(e.PtrPrec) + " au lieu de " +
                                  std::to_string(attendu));
        }
        c.entrees.push_back({static_cast<int16_t>(p), e});
        ControlerEntree(p, e, c);
        if (e.PtrSuiv == p) {
            r.fin = true;
            break;
        }
        const bool coupe = p == l.h.PtrFin && static_cast<int>(c.entrees.size()) == l.nb && e.PtrSuiv == l.libre &&
                           l.DansFichier(l.libre) && l.enregs[static_cast<size_t>(l.libre - 1)].PtrPrec == p;
        if (coupe) {
            c.avis.push_back(Enreg(p) + " : PtrSuiv " + std::to_string(l.libre) +
                             " garde la trace d'un ajout interrompu avant l'en-tête ; le prochain ajout la remplace");
            r.fin = true;
            break;
        }
        precedent = p;
        r.p = e.PtrSuiv;
    }
    return r;
}

// Where the walk ended, held against the header: the last link, NbFic, PtrFin and PtrCour.
void ControlerBout(const Liste& l, const Parcours& r, ControleListe& c) {
    if (!r.fin && !l.Valide(r.p) && !c.entrees.empty()) {
        const int dernier = c.entrees.back().numero;
        std::string pourquoi = " n'est pas un enregistrement du fichier";
        if (r.p == l.libre && l.DansFichier(r.p))
            pourquoi = " pointe sur l'index libre (ajout interrompu)";
        else if (l.DansFichier(r.p))
            pourquoi = " est au-delà de l'index libre " + std::to_string(l.libre);
        c.problemes.push_back(Enreg(dernier) + " : PtrSuiv " + std::to_string(r.p) + pourquoi);
    }
    const int atteintes = static_cast<int>(c.entrees.size());
    if (r.fin && atteintes < l.nb) {
        c.problemes.push_back("liste du catalogue rompue : elle s'arrête après " + std::to_string(atteintes) +
                              " entrées au lieu de " + std::to_string(l.nb) + " (NbFic trop grand)");
    }
    if (r.fin && atteintes > l.nb) {
        c.problemes.push_back("en-tête : NbFic " + std::to_string(l.nb) + " alors que la liste compte " +
                              std::to_string(atteintes) + " entrées (NbFic trop petit)");
    }
    if (r.fin && c.entrees.back().numero != l.h.PtrFin) {
        c.problemes.push_back("en-tête : PtrFin " + std::to_string(l.h.PtrFin) + " n'est pas la dernière entrée (" +
                              Enreg(c.entrees.back().numero) + ")");
    }
    if (l.Valide(l.h.PtrCour) && !r.vus.count(l.h.PtrCour)) {
        c.problemes.push_back("en-tête : PtrCour " + std::to_string(l.h.PtrCour) + " n'est pas une entrée de la liste");
    }
}

// Two entries of one data file.
void ControlerDoublons(ControleListe& c) {
    std::map<int, int> parIndex;
    for (const cat::EntreeListe& e : c.entrees) {
        const auto [it, nouveau] = parIndex.emplace(e.enreg.Index, e.numero);
        if (!nouveau) {
            c.problemes.push_back(Enreg(e.numero) + " : même fichier de données " + cat::NomDonnees(e.enreg.Index) +
                                  " que l'" + Enreg(it->second));
        }
    }
}

}  // namespace

ControleListe ControlerListe(const cat::EnteteTOC& h, const std::vector<cat::EnregTOC>& enregs) {
    ControleListe c;
    const Liste l{h, enregs};
    if (!ControlerEntete(l, c)) return c;
    const Parcours r = Parcourir(l, c);
    ControlerBout(l, r, c);
    ControlerDoublons(c);
    return c;
}

}  // namespace depot

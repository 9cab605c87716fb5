// The list invariants of a catalogue file, checked on its bytes: the empty list, the walk from
// PtrDeb over NbFic distinct entries to PtrFin and back, the cursor on an entry, and the entries
// within records 2 to IndexLibre - 1. Shared by the fuzz targets and the fault tests.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "catalogue/toc.h"

namespace essai {

// Empty when the bytes hold a consistent catalogue, else the first broken rule. A file shorter
// than one record counts as a blank catalogue (that is how the operations read it).
inline std::string InvariantsTOC(const std::vector<uint8_t>& toc) {
    constexpr int L = cat::kLongueurEnregTOC;
    if (toc.size() < static_cast<size_t>(L)) return {};
    const cat::EnteteTOC h = cat::DecoderEntete(toc.data());
    const int libre = cat::IndexLibreDe(h);
    const int nb = h.NbFic;
    const auto entree = [&](int n) { return cat::DecoderEnreg(toc.data() + static_cast<size_t>(n - 1) * L); };
    const auto dansListe = [&](int n) { return n >= 2 && n < libre && static_cast<size_t>(n) * L <= toc.size(); };
    if (nb == 0) {
        if (h.PtrDeb != 1 || h.PtrFin != 1 || h.PtrCour != 1 || libre != 2) return "liste vide mal formée";
        return {};
    }
    if (nb < 0 || nb > libre - 2) return "NbFic hors de 0..IndexLibre-2";
    std::vector<int> ordre;
    std::set<int> vus;
    int p = h.PtrDeb;
    for (int c = 0; c < nb; ++c) {
        if (!dansListe(p)) return "entrée " + std::to_string(p) + " hors des enregistrements 2..IndexLibre-1";
        if (!vus.insert(p).second) return "entrée " + std::to_string(p) + " vue deux fois";
        ordre.push_back(p);
        const cat::EnregTOC e = entree(p);
        const int attenduPrec = c == 0 ? p : ordre[static_cast<size_t>(c) - 1];
        if (e.PtrPrec != attenduPrec) return "PtrPrec de " + std::to_string(p) + " faux";
        if (c == nb - 1) {
            if (e.PtrSuiv != p) return "la dernière entrée ne pointe pas sur elle-même";
            if (p != h.PtrFin) return "la marche ne finit pas à PtrFin";
        } else {
            if (e.PtrSuiv == p) return "fin de liste avant NbFic entrées";
            p = e.PtrSuiv;
        }
    }
    if (!vus.count(h.PtrCour)) return "PtrCour hors de la liste";
    return {};
}

}  // namespace essai

// The catalogue operations as quiet cores: each opens TOC under the lock rules, works, closes it
// and returns a Resultat, printing nothing. The commands of both programs call the wrappers of
// toc.h, which print the reason where they always did; tombril's store modes call these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/fichier_enreg.h"
#include "catalogue/resultat.h"
#include "catalogue/toc.h"

namespace cat {

Resultat CreerVierge();
// Appends `entree` at the end of the list and fills in its links. The writes go in the order
// that keeps the catalogue whole when one of them fails or the program dies between them: the
// new record (the only write that grows the file), the old last entry, then the header.
Resultat Ajouter(EnregTOC& entree);
Resultat Supprimer(int16_t numero);
Resultat Lire(int16_t numero, EnregTOC& tampon);
// The record of the first match from the cursor, or -1.
Resultat Rechercher(int16_t type, const std::string& nom, int16_t& trouve);
Resultat RechercherType(int16_t type, int16_t& trouve);

struct EntreeListe {
    int16_t numero = 0;  // record number
    EnregTOC enreg;
};
// The same on a TOC that the caller holds open for updating (created when missing). `changees`
// are entries of the list rewritten in the same writes, after the new record and before the
// header that puts it in the list, so that the new entry is never in without them.
Resultat AjouterDans(FichierEnreg& fe, EnregTOC& entree, const std::vector<EntreeListe>& changees = {});

// The list walk: from PtrDeb along PtrSuiv for NbFic entries, each one checked to be an entry
// record of the file. On a damaged link the entries before it are in `entrees` and the result
// says where it broke.
Resultat Parcourir(FichierEnreg& fe, const EnteteTOC& h, std::vector<EntreeListe>& entrees);

struct ListeTOC {
    bool absent = false;  // no TOC file at all (it reads as blank)
    int64_t taille = 0;   // bytes of the file
    EnteteTOC entete;
    std::vector<EntreeListe> entrees;
};
// The header and the list read under one shared lock, which is let go before this returns.
Resultat LireListe(ListeTOC& liste);

// Every record of the file (record n at index n - 1), read under one shared lock: for a check
// that looks past the list.
Resultat LireTout(ListeTOC& liste, std::vector<EnregTOC>& enregs);

}  // namespace cat

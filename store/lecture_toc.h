// The catalogue as the store's modes see it: the list read under a shared lock by the catalogue's
// own walk, never creating TOC nor moving its read cursor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/noyau.h"
#include "catalogue/toc.h"

namespace depot {

using EntreeCatalogue = cat::EntreeListe;

struct Catalogue {
    bool absent = false;  // no TOC file at all
    cat::EnteteTOC entete;
    std::vector<EntreeCatalogue> entrees;  // the list from PtrDeb, at most NbFic entries
    std::string erreur;                    // French; not empty when TOC could not be read or its list is broken
    bool endommage = false;                // the file holds no sound list: verify, then rebuild, mend it
};

// The list walked from PtrDeb along PtrSuiv for NbFic entries; `erreur` says where it broke: a
// pointer outside the records of the file, or an end reached too early.
Catalogue LireCatalogue();
// The same check of a list already read.
std::string ErreurListe(const cat::Resultat& lu, const cat::ListeTOC& liste);

using cat::NomDonnees;

// A stored name for printing: code page 437 to UTF-8, trailing blanks dropped.
std::string NomAffichable(const std::string& cp437);
std::string NomAffichable(const cat::EnregTOC& e);

}  // namespace depot

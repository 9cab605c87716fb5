// A read-only walk of the catalogue, for the modes that must change nothing (not even the read
// cursor, which LireEnreg moves): TOC is opened for reading under a shared lock, never created.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/toc.h"

namespace depot {

struct EntreeCatalogue {
    int16_t numero = 0;  // record number
    cat::EnregTOC enreg;
};

struct Catalogue {
    bool absent = false;       // no TOC file at all
    cat::EnteteTOC entete;
    std::vector<EntreeCatalogue> entrees;  // the list from PtrDeb, at most NbFic entries
    std::string erreur;        // French; not empty when TOC could not be read or its list is broken
};

// The walk runs from PtrDeb along PtrSuiv for NbFic entries and stops, with `erreur` set, at a
// pointer outside the records of the file or at an end reached too early.
Catalogue LireCatalogue();

// The data file name of an entry: its Index in five digits.
std::string NomDonnees(int16_t index);

// A stored name for printing: code page 437 to UTF-8, trailing blanks dropped.
std::string NomAffichable(const std::string& cp437);
std::string NomAffichable(const cat::EnregTOC& e);

}  // namespace depot

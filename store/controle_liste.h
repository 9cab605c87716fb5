// The check of a catalogue's list on its records alone, with no I/O: the header's pointers, the
// walk from PtrDeb with its back links, the count, the cursor, and two entries on one data file.
#pragma once

#include <string>
#include <vector>

#include "catalogue/noyau.h"
#include "catalogue/toc.h"

namespace depot {

struct ControleListe {
    std::vector<std::string> problemes;  // French, one line each, naming the record
    // Harmless traces, French: the last entry of the list still pointing to the record of an
    // append cut off before its header (every walk ends at PtrFin; the next append rewrites it).
    std::vector<std::string> avis;
    std::vector<cat::EntreeListe> entrees;  // the entries reached from PtrDeb, in list order
};

// `enregs` holds every whole record of TOC, record n at index n - 1.
ControleListe ControlerListe(const cat::EnteteTOC& h, const std::vector<cat::EnregTOC>& enregs);

}  // namespace depot

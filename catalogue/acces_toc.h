// TOC's records through an open catalogue file: the header, read as a blank header when the file
// is shorter than one record, and the entries, checked to be records of the file so that a
// damaged link ends the operation instead of reading garbage. Shared with the store and
// maintenance tools (tombril's import and rebuild, the DOS conversion), which work on TOC's
// records directly; the programs' commands go through toc.h and noyau.h.
#pragma once

#include <array>
#include <vector>

#include "catalogue/fichier_enreg.h"
#include "catalogue/toc.h"

namespace cat {

// `creer` only for the operations that write a header; a read never makes the file.
Resultat OuvrirTOC(FichierEnreg& fe, Mode mode, bool creer = false);

// For the operations whose only write is the read cursor (a LOAD's read, a step of `d` or `i`):
// a TOC that this program may read but not write (a read-only medium, another user's store) is
// opened for reading instead, with fe.lectureSeule set, and the cursor lives in memory for the
// rest of the run. A TOC that cannot be read fails as ever.
Resultat OuvrirPourCurseur(FichierEnreg& fe);
// The header's new cursor: in the file, or in memory for a TOC opened read-only.
Resultat EcrireCurseur(FichierEnreg& fe, const EnteteTOC& h);
// The cursor kept in memory for this file, if any, stands in for the one on disk.
Resultat LireEntete(FichierEnreg& fe, EnteteTOC& h);
// Endommage when record n is not an entry record of the file (below 2 or not in the file whole).
Resultat LireEntree(FichierEnreg& fe, int n, EnregTOC& e);
// The same test without reading the record.
Resultat EstEntree(FichierEnreg& fe, int n);

// One record's new bytes.
struct Ecriture {
    int n;
    std::array<uint8_t, kLongueurEnregTOC> image;
};
// The writes of one operation, in the order given, then TOC flushed to the disk. When a write
// fails, the records already written get their old bytes back and the file its old length, so
// that the catalogue is as it was; the failure comes back as ErreurSysteme. A cursor move alone is
// not worth a flush (`synchroniser` false): a LOAD must not wait for the disk.
Resultat Ecrire(FichierEnreg& fe, const std::vector<Ecriture>& ecritures, bool synchroniser = true);

}  // namespace cat

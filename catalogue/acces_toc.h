// TOC's records through an open catalogue file: the header, read as a blank header when the file
// is shorter than one record, and the entries, checked to be records of the file so that a
// damaged link ends the operation instead of reading garbage. Within the catalogue only.
#pragma once

#include "catalogue/fichier_enreg.h"
#include "catalogue/toc.h"

namespace cat {

bool OuvrirTOC(FichierEnreg& fe, Mode mode);
// True when the file holds no whole header (missing or empty TOC).
bool SansEntete(FichierEnreg& fe);
EnteteTOC LireEntete(FichierEnreg& fe);
void EcrireEntete(FichierEnreg& fe, const EnteteTOC& h);
// False, after a line saying the catalogue is damaged, when record n is not an entry record of
// the file (below 2 or not in the file whole).
bool LireEntree(FichierEnreg& fe, int n, EnregTOC& e);
// The same test and line without reading the record.
bool EstEntree(FichierEnreg& fe, int n);
void EcrireEntree(FichierEnreg& fe, int n, const EnregTOC& e);

}  // namespace cat

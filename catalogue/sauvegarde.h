// The one generation of TOC kept before a command replaces the whole catalogue (tombril's blank
// catalogue, conversion and rebuild): TOC.bak, written and flushed before TOC changes.
#pragma once

#include "catalogue/fichier_enreg.h"

namespace cat {

inline constexpr const char* kFichierSauvegarde = "TOC.bak";

// With TOC held open by the caller: copies its bytes to TOC.bak unless it holds nothing worth
// keeping (missing, empty, or a blank header whatever follows it, so that blanking twice keeps
// the catalogue of before the first time). `garde` says whether a copy was made.
Resultat GarderCopieTOC(FichierEnreg& fe, bool& garde);

// The line that says so.
std::string TexteCopieGardee();

}  // namespace cat

// A file saved from the DAI under a name the catalogue already holds for its type: the earlier
// entries of that type and name are kept under a derived name, so that the DAI's next LOAD of the
// name finds the file just saved wherever the catalogue's cursor stands, and the listing still
// shows the earlier versions. A LOAD finds any name that begins with the one asked for, so the
// derived name puts the record number in front: "PROG" of record 7 becomes "7~PROG".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace depot {

std::string NomDerive(const std::string& nom, int16_t enreg);

struct Renommage {
    std::vector<std::string> noms;  // the derived names given (code page 437)
    std::string erreur;             // French (UTF-8); nothing was renamed
};

// With TOC held: every entry of `type` named `nom` (code page 437) but record `garde` is renamed.
Renommage GarderHomonymes(int16_t type, const std::string& nom, int16_t garde);

}  // namespace depot

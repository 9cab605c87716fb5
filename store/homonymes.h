// A file saved from the DAI under a name the catalogue already holds for its type: the earlier
// entries of that type and name are kept under a derived name, so that the DAI's next LOAD of the
// name finds the file just saved wherever the catalogue's cursor stands, and the listing still
// shows the earlier versions. A LOAD finds any name that begins with the one asked for, so the
// derived name puts the record number in front: "PROG" of record 7 becomes "7~PROG".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/noyau.h"

namespace depot {

std::string NomDerive(const std::string& nom, int16_t enreg);

// True when entry `e` holds the whole name `nom` (code page 437): its 60 characters and its
// length, and past 60 characters the name block of its data file.
bool MemeNom(const cat::EnregTOC& e, const std::string& nom);

// True when two entries hold one type and one whole name: two such entries leave a LOAD of the
// name to the cursor's place.
bool MemeEntree(const cat::EnregTOC& a, const cat::EnregTOC& b);

// The entries of `entrees` of `type` named `nom`, each under its derived name: the writes that
// append the new entry rename them. A derived name that another entry of the type holds already
// takes one more '~', so that a user's own "7~PROG" is never confused with a kept version.
std::vector<cat::EntreeListe> Homonymes(const std::vector<cat::EntreeListe>& entrees, int16_t type,
                                        const std::string& nom);

}  // namespace depot

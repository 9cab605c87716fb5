// What --diagnostic advises when the user may not open the device: read from the device's
// owner, group and permission bits, so that it never sends the user to a group that would not
// let them in (root's, or one whose bits give nothing).
#pragma once

#include <string>

#include "platform/diagnostic.h"

namespace plat {

struct DroitsPeripherique {
    std::string chemin;            // the device, as the user named it
    std::string proprietaire;      // owner's name
    std::string groupe;            // group's name
    bool groupeRoot = false;       // gid 0
    unsigned mode = 0;             // st_mode's permission bits
    std::string utilisateur;       // who runs the diagnostic
    bool inscritAuGroupe = false;  // in the group database, but not in this login's groups
    std::string vendeur, produit;  // USB ids, "0403" and "6001", or empty
    std::string noyau;             // the kernel's name, "ttyUSB0"
};

// The failed check, with its fixes.
Verification AvisDroits(const DroitsPeripherique& d);

}  // namespace plat

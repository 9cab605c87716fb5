/*
 * Saves the platform's clock pointer, installs a shared static clock if it was null, and restores
 * it on destruction.
 */
#include "store/horloge_depot.h"

#include "platform/horloge_reelle.h"
#include "platform/runtime.h"

namespace depot {

HorlogeEnPlace::HorlogeEnPlace() : precedente(plat::P().horloge) {
    static plat::HorlogeReelle reelle;
    if (!precedente) plat::P().horloge = &reelle;
}

HorlogeEnPlace::~HorlogeEnPlace() { plat::P().horloge = precedente; }

}  // namespace depot

// Record locks on whole files (classic per-process POSIX locks): a shared lock for reading, an
// exclusive one for updating. Being per process, a lock never shuts out another open of the same
// process, so a command nested inside another one can use the file the outer one holds. Such
// locks all fall when any descriptor of the file is closed; closing through LeverVerrou puts
// back the locks that the process's other holders still need.
#pragma once

#include "platform/fichier.h"

namespace plat {

enum class Verrou { Partage, Exclusif };

// Result of PoserVerrou beside 0 and an errno: another process holds a lock that excludes ours.
inline constexpr int kVerrouOccupe = -1;

// One try, without waiting. A holder of this process that already holds as much keeps it so.
int PoserVerrou(Fichier& f, Verrou verrou);
// Closes the file, with or without a lock of its own, and restores the locks of the process's
// other holders of the same file.
void LeverVerrou(Fichier& f);

}  // namespace plat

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

// The system's locks under it (verrous_posix.cpp, verrous_win32.cpp): one lock per descriptor.
namespace systeme {
// Does closing any descriptor of a file drop the process's lock on it, wherever it stands?
extern const bool kFermerLeveTout;
// One try on `fd`: 0, kVerrouOccupe or an errno.
int Poser(int fd, Verrou verrou);
// Drops the lock that `fd` carries, where another one would not simply replace it.
void Lever(int fd);
// The errno of an IdentiteDe that failed.
int ErreurIdentite();
}  // namespace systeme

}  // namespace plat

// A text file that grows at its end through a buffer in memory: the writer chooses when the
// buffer goes to the kernel, so that a line per byte costs no system call per byte.
#pragma once

#include <string>
#include <string_view>

namespace plat {

struct JournalAjout {
    int fd = -1;
    std::string chemin;
    std::string tampon;
    int erreur = 0;  // the first write that failed; nothing more is written after it
};

// Past this size the buffer goes out on its own, so that long traffic outside the writer's
// flush points (a boot, the capture loop) does not hold the whole run in memory.
inline constexpr size_t kTailleTamponJournal = 64 * 1024;

// 0, or the errno. A missing file is created; an existing one is kept and written after its end.
int OuvrirJournal(JournalAjout& j, const std::string& chemin);
void Ajouter(JournalAjout& j, std::string_view texte);
// Hands the buffer to the kernel. 0, or the errno of the first failure so far.
int ViderJournal(JournalAjout& j);
// Flushes and closes; safe to call twice.
void FermerJournal(JournalAjout& j);

// The system calls under it (journal_ajout_posix.cpp, journal_ajout_win32.cpp).
namespace systeme {
// Opens `chemin` for appending, creating it; 0 or the errno, with `fd` -1 on failure.
int OuvrirFichierAjout(const std::string& chemin, int& fd);
// One write of at most `taille` bytes, `ecrits` of them taken; 0 or the errno.
int EcrireAjout(int fd, const char* octets, size_t taille, size_t& ecrits);
void FermerFichierAjout(int fd);
}  // namespace systeme

}  // namespace plat

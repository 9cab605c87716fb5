// Files read and written by byte position, with no user-space buffer: what is written is in the
// kernel's hands when the call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

enum class Acces { Lecture, Ecriture, LectureEcriture };

struct Fichier {
    int fd = -1;
    std::string nom;
    bool Ouvert() const { return fd >= 0; }
};

// 0, or the errno of the failure. `creer` makes a missing file, empty; nothing is truncated.
int OuvrirFichier(Fichier& f, const std::string& nom, Acces acces, bool creer);
// 0, or the errno (a short write counts as ENOSPC).
int EcrireA(Fichier& f, int64_t position, const void* octets, size_t taille);
// Number of bytes read (fewer at the end of the file), or -errno.
long LireA(Fichier& f, int64_t position, void* octets, size_t taille);
int64_t TailleFichier(const Fichier& f);  // -1 on error
void FermerFichier(Fichier& f);
std::string TexteErreur(int err);

}  // namespace plat

#include "platform/fichier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

int OuvrirFichier(Fichier& f, const std::string& nom, Acces acces, bool creer) {
    int drapeaux = O_CLOEXEC;
    switch (acces) {
        case Acces::Lecture: drapeaux |= O_RDONLY; break;
        case Acces::Ecriture: drapeaux |= O_WRONLY; break;
        case Acces::LectureEcriture: drapeaux |= O_RDWR; break;
    }
    if (creer) drapeaux |= O_CREAT;
    const int fd = ::open(nom.c_str(), drapeaux, 0644);
    if (fd < 0) return errno;
    f.fd = fd;
    f.nom = nom;
    return 0;
}

int EcrireA(Fichier& f, int64_t position, const void* octets, size_t taille) {
    const auto* p = static_cast<const char*>(octets);
    while (taille > 0) {
        const ssize_t n = ::pwrite(f.fd, p, taille, position);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        p += n;
        position += n;
        taille -= static_cast<size_t>(n);
    }
    return 0;
}

long LireA(Fichier& f, int64_t position, void* octets, size_t taille) {
    auto* p = static_cast<char*>(octets);
    size_t total = 0;
    while (total < taille) {
        const ssize_t n = ::pread(f.fd, p + total, taille - total, position + static_cast<int64_t>(total));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    return static_cast<long>(total);
}

int64_t TailleFichier(const Fichier& f) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return -1;
    return st.st_size;
}

void FermerFichier(Fichier& f) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
}

std::string TexteErreur(int err) { return std::strerror(err); }

}  // namespace plat

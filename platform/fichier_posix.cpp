/*
 * Carries out the file layer with POSIX calls on plain descriptors. The openers fill f only on
 * success, and later calls work through f.fd or through a name. Reads and writes give their
 * position with each call, so they neither use nor move the descriptor's own offset. Where a byte
 * count shares the return value, the errno comes back negative.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/fichier.h"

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

void SortieBinaire() {}

bool EstUnDossier(const std::string& nom) {
    struct stat st {};
    return ::stat(nom.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int CreerExclusif(Fichier& f, const std::string& nom) {
    // O_EXCL makes the existence test and the creation one step, so two processes cannot both
    // create the name.
    const int fd = ::open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    f.fd = fd;
    f.nom = nom;
    return 0;
}

int OuvrirRegulier(Fichier& f, const std::string& nom, int64_t maximum) {
    // O_NONBLOCK keeps a FIFO without writer from holding open(); for a regular file it changes
    // nothing.
    const int fd = ::open(nom.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    // Each test runs only while err is 0, so the first failure is the one reported.
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
    if (err == 0 && !S_ISREG(st.st_mode)) err = kPasRegulier;
    // A file of exactly `maximum` bytes passes; the size is read only here, at opening.
    if (err == 0 && st.st_size > maximum) err = kTropGrand;
    if (err) {
        ::close(fd);
        return err;
    }
    f.fd = fd;
    f.nom = nom;
    return 0;
}

long systeme::EcrireMorceau(Fichier& f, int64_t position, const char* octets, size_t taille) {
    for (;;) {
        const ssize_t n = ::pwrite(f.fd, octets, taille, position);
        if (n >= 0) return static_cast<long>(n);
        // A signal that came before any byte moved only means trying again.
        if (errno != EINTR) return -errno;
    }
}

long systeme::LireMorceau(Fichier& f, int64_t position, char* octets, size_t taille) {
    for (;;) {
        const ssize_t n = ::pread(f.fd, octets, taille, position);
        if (n >= 0) return static_cast<long>(n);
        if (errno != EINTR) return -errno;
    }
}

int64_t TailleFichier(const Fichier& f) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return -1;
    return st.st_size;
}

bool DesigneEncore(const Fichier& f, const std::string& nom) {
    struct stat ouvert {};
    struct stat nomme {};
    if (::fstat(f.fd, &ouvert) != 0 || ::stat(nom.c_str(), &nomme) != 0) return false;
    // Inode numbers are unique only within one device, so both must match. A new file renamed over
    // `nom` has another inode, since f still holds the old one.
    return ouvert.st_dev == nomme.st_dev && ouvert.st_ino == nomme.st_ino;
}

int Tronquer(Fichier& f, int64_t taille) {
    while (::ftruncate(f.fd, taille) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int systeme::SynchroniserFichier(Fichier& f) { return ::fsync(f.fd) == 0 ? 0 : errno; }

Identite IdentiteDe(const Fichier& f) {
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

void FermerFichier(Fichier& f) {
    if (f.fd >= 0) ::close(f.fd);
    // With -1 a second call does nothing and Ouvert() is false; the name stays.
    f.fd = -1;
}

int SupprimerFichier(const std::string& nom) { return ::unlink(nom.c_str()) == 0 ? 0 : errno; }

int Lier(const std::string& de, const std::string& vers) { return ::link(de.c_str(), vers.c_str()) == 0 ? 0 : errno; }

// Signal 0 sends nothing and only tests the pid. EPERM means the process exists but may not be
// signalled, so only ESRCH counts as gone.
bool systeme::ProcessusDisparu(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

long systeme::NumeroDeProcessus() { return static_cast<long>(::getpid()); }

void systeme::Cacher(const std::string& /*nom*/) {}  // the leading dot hides it

int Renommer(const std::string& de, const std::string& vers) {
    return ::rename(de.c_str(), vers.c_str()) == 0 ? 0 : errno;
}

int systeme::SynchroniserDossier() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The errno is saved before close can change it.
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

std::vector<std::string> systeme::NomsDuDossierCourant() {
    std::vector<std::string> noms;
    DIR* d = ::opendir(".");
    if (!d) return noms;
    // readdir gives "." and ".." too, and they stay in the list.
    while (const dirent* e = ::readdir(d))
        noms.emplace_back(e->d_name);
    ::closedir(d);
    return noms;
}

}  // namespace plat

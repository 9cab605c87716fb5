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

namespace {

FauteEcriture gFaute = nullptr;

FauteSynchro gFauteSynchro = nullptr;

int Faute(const Fichier& f, int64_t position, size_t taille) { return gFaute ? gFaute(f, position, taille) : 0; }

int FauteDeSynchro(const std::string& nom) { return gFauteSynchro ? gFauteSynchro(nom) : 0; }

}  // namespace

void PoserFauteEcriture(FauteEcriture faute) { gFaute = faute; }

void PoserFauteSynchro(FauteSynchro faute) { gFauteSynchro = faute; }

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
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
    if (err == 0 && !S_ISREG(st.st_mode)) err = kPasRegulier;
    if (err == 0 && st.st_size > maximum) err = kTropGrand;
    if (err) {
        ::close(fd);
        return err;
    }
    f.fd = fd;
    f.nom = nom;
    return 0;
}

int EcrireA(Fichier& f, int64_t position, const void* octets, size_t taille) {
    if (const int err = Faute(f, position, taille)) return err;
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

bool DesigneEncore(const Fichier& f, const std::string& nom) {
    struct stat ouvert {};
    struct stat nomme {};
    if (::fstat(f.fd, &ouvert) != 0 || ::stat(nom.c_str(), &nomme) != 0) return false;
    return ouvert.st_dev == nomme.st_dev && ouvert.st_ino == nomme.st_ino;
}

int Tronquer(Fichier& f, int64_t taille) {
    while (::ftruncate(f.fd, taille) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int Synchroniser(Fichier& f) {
    if (const int err = Faute(f, -1, 0)) return err;
    if (const int err = FauteDeSynchro(f.nom)) return err;
    return ::fsync(f.fd) == 0 ? 0 : errno;
}

Identite IdentiteDe(const Fichier& f) {
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return {};
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

void FermerFichier(Fichier& f) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
}

int SupprimerFichier(const std::string& nom) { return ::unlink(nom.c_str()) == 0 ? 0 : errno; }

int Lier(const std::string& de, const std::string& vers) { return ::link(de.c_str(), vers.c_str()) == 0 ? 0 : errno; }

namespace {

// The hidden files that killed processes left behind, gone: a process that no longer runs will
// not link its file.
void RetirerProvisoiresAbandonnes() {
    DIR* d = ::opendir(".");
    if (!d) return;
    std::vector<std::string> abandonnes;
    while (const dirent* e = ::readdir(d)) {
        const std::string nom = e->d_name;
        const std::string prefixe = ".tombril-";
        if (nom.rfind(prefixe, 0) != 0) continue;
        const long pid = std::strtol(nom.c_str() + prefixe.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) abandonnes.push_back(nom);
    }
    ::closedir(d);
    for (const std::string& nom : abandonnes)
        ::unlink(nom.c_str());
}

}  // namespace

int CreerProvisoire(Fichier& f) {
    RetirerProvisoiresAbandonnes();
    for (int k = 0;; ++k) {
        const std::string nom = ".tombril-" + std::to_string(::getpid()) + "-" + std::to_string(k);
        const int err = CreerExclusif(f, nom);
        if (err != EEXIST) return err;
    }
}

int Renommer(const std::string& de, const std::string& vers) {
    return ::rename(de.c_str(), vers.c_str()) == 0 ? 0 : errno;
}

int SynchroniserDossierCourant() {
    if (const int err = FauteDeSynchro(".")) return err;
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

std::vector<int> FichiersNumerotes() {
    std::vector<int> numeros;
    DIR* d = ::opendir(".");
    if (!d) return numeros;
    while (const dirent* e = ::readdir(d)) {
        const std::string nom = e->d_name;
        if (nom.size() != 5 || !std::all_of(nom.begin(), nom.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numeros.push_back(std::stoi(nom));
    }
    ::closedir(d);
    std::sort(numeros.begin(), numeros.end());
    return numeros;
}

}  // namespace plat

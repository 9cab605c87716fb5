/*
 * Wraps POSIX file calls so that a failure comes back as an errno and success as 0. CreerExclusif
 * hands its caller an open descriptor, while the functions that open something for themselves
 * close it before they return. SignauxDifferes works by scope instead: its constructor blocks the
 * signals and its destructor puts the earlier mask back.
 */
#include "store/systeme.h"

#include "platform/verrous.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <chrono>
#include <thread>

namespace depot {

int CreerExclusif(plat::Fichier& f, const std::string& nom) {
    const int fd = ::open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    // Reached only on success, so a failed creation leaves `f` as it was.
    f.fd = fd;
    f.nom = nom;
    return 0;
}

int Synchroniser(plat::Fichier& f) { return ::fsync(f.fd) == 0 ? 0 : errno; }

int SupprimerFichier(const std::string& nom) { return ::unlink(nom.c_str()) == 0 ? 0 : errno; }

int SynchroniserDossierCourant() {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The errno is taken before close, which could overwrite it.
    const int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

int Verrouiller(plat::Fichier& f, bool exclusif) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        const int r = plat::PoserVerrou(f, exclusif ? plat::Verrou::Exclusif : plat::Verrou::Partage);
        if (r != plat::kVerrouOccupe) return r;
        // The deadline is tested after an attempt, so the lock is tried at least once.
        if (std::chrono::steady_clock::now() >= limite) return EAGAIN;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

SignauxDifferes::SignauxDifferes() {
    sigset_t fin;
    sigemptyset(&fin);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&fin, sig);
    // Saving the previous mask lets guards nest: an inner one restores a mask that still blocks.
    sigprocmask(SIG_BLOCK, &fin, &ancien);
}

SignauxDifferes::~SignauxDifferes() { sigprocmask(SIG_SETMASK, &ancien, nullptr); }

int LireFichierEntier(const std::string& nom, std::vector<uint8_t>& octets) {
    plat::Fichier f;
    if (int err = plat::OuvrirFichier(f, nom, plat::Acces::Lecture, false)) return err;
    const int64_t taille = plat::TailleFichier(f);
    int err = taille < 0 ? EIO : 0;
    if (err == 0) {
        octets.resize(static_cast<size_t>(taille));
        const long lus = plat::LireA(f, 0, octets.data(), octets.size());
        // A negative count carries the errno; a short read trims the buffer to the bytes received.
        if (lus < 0) err = static_cast<int>(-lus);
        else octets.resize(static_cast<size_t>(lus));
    }
    plat::FermerFichier(f);
    return err;
}

}  // namespace depot

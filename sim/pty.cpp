/*
 * Opens and drives the pseudo-terminal that plays the serial cable. OuvrirPty has to succeed
 * first: it puts the master in packet mode, and LirePty depends on that to tell data from status.
 * Reads and writes go through the non-blocking master, with 0 meaning nothing for now and -1 a
 * real error.
 */
#include "sim/pty.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace daisim {

namespace {
// Reads errno, so it has to be called before any cleanup: OuvrirPty builds its text before
// FermerPty, whose close could change errno.
std::string Erreur(const char* quoi) { return std::string(quoi) + " : " + std::strerror(errno); }
}  // namespace

std::string OuvrirPty(Pty& p) {
    p.maitre = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (p.maitre < 0) return Erreur("posix_openpt");
    if (grantpt(p.maitre) != 0 || unlockpt(p.maitre) != 0) {
        const std::string e = Erreur("grantpt/unlockpt");
        FermerPty(p);
        return e;
    }
    const char* nom = ptsname(p.maitre);
    if (!nom) {
        const std::string e = Erreur("ptsname");
        FermerPty(p);
        return e;
    }
    p.chemin = nom;
    int paquets = 1;
    if (ioctl(p.maitre, TIOCPKT, &paquets) != 0) {
        const std::string e = Erreur("TIOCPKT");
        FermerPty(p);
        return e;
    }
    p.esclave = open(nom, O_RDWR | O_NOCTTY);
    if (p.esclave < 0) {
        const std::string e = Erreur(nom);
        FermerPty(p);
        return e;
    }
    // Raw: no echo, no line editing, no translation of carriage returns; every byte as it is.
    termios t{};
    if (tcgetattr(p.esclave, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(p.esclave, TCSANOW, &t);
    }
    return "";
}

// Works on a half-opened pair, and setting both to -1 makes a second call do nothing.
void FermerPty(Pty& p) {
    if (p.esclave >= 0) close(p.esclave);
    if (p.maitre >= 0) close(p.maitre);
    p.esclave = p.maitre = -1;
}

std::string Lier(const std::string& lien, const std::string& cible) {
    // Through a temporary name and rename, so the link never points nowhere in between.
    const std::string provisoire = lien + ".daisim-tmp";
    // A temporary link left by an interrupted run would make symlink fail with EEXIST.
    unlink(provisoire.c_str());
    if (symlink(cible.c_str(), provisoire.c_str()) != 0) return Erreur(provisoire.c_str());
    if (rename(provisoire.c_str(), lien.c_str()) != 0) {
        const std::string e = Erreur(lien.c_str());
        unlink(provisoire.c_str());
        return e;
    }
    return "";
}

LuDuPc LirePty(Pty& p, uint8_t* tampon, size_t taille) {
    LuDuPc lu;
    const ssize_t n = read(p.maitre, tampon, taille);
    if (n <= 0) {
        // EIO counts as no data, since Linux returns it from a master whose other end nobody holds
        // open.
        lu.octets = n == 0 || errno == EAGAIN || errno == EINTR || errno == EIO ? 0 : -1;
        return lu;
    }
    // Each read is one packet: TIOCPKT_DATA and data, or a status byte alone.
    if (tampon[0] != TIOCPKT_DATA) {
        lu.sortieVidee = (tampon[0] & TIOCPKT_FLUSHWRITE) != 0;
        return lu;
    }
    // The header byte is not data: a read of 5 gives 4 bytes, moved down with memmove because the
    // ranges overlap.
    lu.octets = n - 1;
    std::memmove(tampon, tampon + 1, static_cast<size_t>(lu.octets));
    return lu;
}

long EcrirePty(Pty& p, const uint8_t* octets, size_t n) {
    const ssize_t k = write(p.maitre, octets, n);
    if (k >= 0) return k;
    return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
}

}  // namespace daisim

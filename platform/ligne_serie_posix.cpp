#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "base/cp437.h"
#include "platform/diagnostic.h"
#include "platform/fichier.h"
#include "platform/ligne_serie.h"

namespace plat::systeme {

const uint8_t kModemALOuverture = 0;

void Recevoir(LigneSerie& ligne) {
    uint8_t octet = 0;
    while (ligne.fd >= 0) {
        const ssize_t n = ::read(ligne.fd, &octet, 1);
        if (n == 1) {
            ligne.lu = octet;
            return;
        }
        if (n == 0) return Perdue(ligne, Cp437("le périphérique a raccroché"));
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        return Perdue(ligne, Cp437(TexteErreur(errno)));
    }
}

namespace {

// True when the byte is gone: taken by the kernel, or dropped because the line was lost.
bool EmettreTout(LigneSerie& ligne, uint8_t octet) {
    while (ligne.fd >= 0) {
        if (::write(ligne.fd, &octet, 1) == 1) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
        Perdue(ligne, Cp437(TexteErreur(errno)));
        return true;
    }
    return true;
}

}  // namespace

void VidangerRegistreEmission(LigneSerie& ligne) {
    if (ligne.aEmettre >= 0 && EmettreTout(ligne, static_cast<uint8_t>(ligne.aEmettre))) ligne.aEmettre = -1;
}

namespace {

// A byte written while the holding register is still full: a real UART would lose one of them;
// here we wait for room. The line has no flow control, so room always comes unless it breaks.
void AttendrePlace(LigneSerie& ligne) {
    while (ligne.aEmettre >= 0 && ligne.fd >= 0) {
        pollfd p{ligne.fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) < 0 && errno != EINTR) return Perdue(ligne, Cp437(TexteErreur(errno)));
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return Perdue(ligne, Cp437(TexteErreur(EIO)));
        VidangerRegistreEmission(ligne);
    }
}

}  // namespace

void Emettre(LigneSerie& ligne, uint8_t octet) {
    AttendrePlace(ligne);
    if (ligne.fd >= 0 && !EmettreTout(ligne, octet)) ligne.aEmettre = octet;
}

void AppliquerModem(LigneSerie& ligne, uint8_t avant, uint8_t apres) {
    if (ligne.fd < 0) return;  // out: raised again when the device comes back
    const auto monte = [&](uint8_t bit) { return (apres & bit) && !(avant & bit); };
    const int monter = (monte(kMcrDTR) ? TIOCM_DTR : 0) | (monte(kMcrRTS) ? TIOCM_RTS : 0);
    const auto baisse = [&](uint8_t bit) { return !(apres & bit) && (avant & bit); };
    const int baisser = (baisse(kMcrDTR) ? TIOCM_DTR : 0) | (baisse(kMcrRTS) ? TIOCM_RTS : 0);
    // A pseudo-terminal has no modem lines: the ioctl fails there and that is fine.
    if (monter) ::ioctl(ligne.fd, TIOCMBIS, &monter);
    if (baisser) ::ioctl(ligne.fd, TIOCMBIC, &baisser);
    ligne.modemDemande = (ligne.modemDemande | monter) & ~baisser;
}

std::string OuvrirPeripherique(LigneSerie& ligne, const std::string& chemin) {
    ligne.fd = ::open(chemin.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (ligne.fd < 0) return Echouer(ligne, chemin, EtapeOuverture::Ouverture, errno);
    if (!::isatty(ligne.fd)) return Echouer(ligne, chemin, EtapeOuverture::PasUnTerminal, ENOTTY);
    if (::flock(ligne.fd, LOCK_EX | LOCK_NB) != 0) return Echouer(ligne, chemin, EtapeOuverture::Verrou, errno);
    if (::tcgetattr(ligne.fd, &ligne.anciens) != 0) return Echouer(ligne, chemin, EtapeOuverture::Reglage, errno);
    ligne.reglagesSauves = true;

    termios t = ligne.anciens;
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // One byte at least per read: with the descriptor non-blocking, "nothing yet" is then EAGAIN
    // and a read of 0 bytes means the device hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    if (::tcsetattr(ligne.fd, TCSANOW, &t) != 0) return Echouer(ligne, chemin, EtapeOuverture::Reglage, errno);
    AbaisserLatence(ligne.fd, ligne.latence);
    // Whatever the adapter's buffers held from before is not for this run.
    ::tcflush(ligne.fd, TCIOFLUSH);
    return {};
}

void FermerPeripherique(LigneSerie& ligne) {
    if (ligne.fd < 0) return;
    RendreLatence(ligne.fd, ligne.latence);
    if (ligne.reglagesSauves) ::tcsetattr(ligne.fd, TCSANOW, &ligne.anciens);
    ::flock(ligne.fd, LOCK_UN);
    ::close(ligne.fd);
}

void ViderPeripherique(LigneSerie& ligne, bool entree) {
    if (ligne.fd >= 0) ::tcflush(ligne.fd, entree ? TCIFLUSH : TCOFLUSH);
}

}  // namespace plat::systeme

namespace plat {

std::string MessageOuverture(const std::string& chemin, EtapeOuverture etape, int err) {
    switch (etape) {
        case EtapeOuverture::PasUnTerminal: return Cp437(chemin + " n'est pas un port série.");
        case EtapeOuverture::Verrou:
            if (err == EWOULDBLOCK) {
                const std::string qui = ProgrammesQuiTiennent(chemin);
                return Cp437("Le port série " + chemin + " est utilisé par un autre programme" +
                             (qui.empty() ? "" : " : " + qui) +
                             ". Fermez-le, puis relancez ; kestran --diagnostic --port " + chemin + " en dit plus.");
            }
            return Cp437("Impossible de réserver le port série " + chemin + " : " + TexteErreur(err) + ".");
        case EtapeOuverture::Reglage:
            return Cp437("Impossible de régler le port série " + chemin + " : " + TexteErreur(err) + ".");
        case EtapeOuverture::Ouverture: break;
    }
    std::string message = "Impossible d'ouvrir le port série " + chemin + " : " + TexteErreur(err) + ".";
    if (err == EACCES) {
        message +=
            " Votre compte doit avoir le droit d'utiliser les ports série"
            " (par exemple en étant membre du groupe dialout).";
    }
    return Cp437(message);
}

}  // namespace plat

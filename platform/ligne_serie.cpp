#include "platform/ligne_serie.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "base/cp437.h"
#include "platform/diagnostic.h"
#include "platform/fichier.h"
#include "platform/runtime.h"

namespace plat {

namespace {

// The device failed or hung up while in use (adapter unplugged, peer gone). This is the one
// place that decides what then happens: the dead descriptor goes, with whatever its kernel
// buffers held; a program that waits for the device hears of it from the next servicing pass,
// otherwise the run ends here.
void Perdue(LigneSerie& ligne, int err) {
    const std::string cause = err == 0 ? Cp437("le périphérique a raccroché") : Cp437(TexteErreur(err));
    std::string message =
        Cp437("Liaison série perdue sur " + ligne.chemin + " : ") + cause + Cp437(" (câble ou adaptateur débranché ?)");
    const uint8_t modem = ligne.modem;
    FermerLigneSerie(ligne);
    ligne.modem = modem;  // what the program asked for, raised again on the device that comes back
    if (!ligne.surEvenement) Terminer(1, message);
    ligne.perdue = true;
    ligne.perteAnnoncee = false;
    ligne.prochainEssai = -1.0;
    ligne.messagePerte = std::move(message);
}

void Recevoir(LigneSerie& ligne) {
    uint8_t octet = 0;
    while (ligne.fd >= 0) {
        const ssize_t n = ::read(ligne.fd, &octet, 1);
        if (n == 1) {
            ligne.lu = octet;
            return;
        }
        if (n == 0) return Perdue(ligne, 0);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        return Perdue(ligne, errno);
    }
}

// True when the byte is gone: taken by the kernel, or dropped because the line was lost.
bool Emettre(LigneSerie& ligne, uint8_t octet) {
    while (ligne.fd >= 0) {
        if (::write(ligne.fd, &octet, 1) == 1) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
        Perdue(ligne, errno);
        return true;
    }
    return true;
}

void VidangerRegistreEmission(LigneSerie& ligne) {
    if (ligne.aEmettre >= 0 && Emettre(ligne, static_cast<uint8_t>(ligne.aEmettre))) ligne.aEmettre = -1;
}

// A byte written while the holding register is still full: a real UART would lose one of them;
// here we wait for room. The line has no flow control, so room always comes unless it breaks.
void AttendrePlace(LigneSerie& ligne) {
    while (ligne.aEmettre >= 0 && ligne.fd >= 0) {
        pollfd p{ligne.fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) < 0 && errno != EINTR) return Perdue(ligne, errno);
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return Perdue(ligne, EIO);
        VidangerRegistreEmission(ligne);
    }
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

std::string Echouer(LigneSerie& ligne, const std::string& chemin, EtapeOuverture etape, int err) {
    FermerLigneSerie(ligne);
    return MessageOuverture(chemin, etape, err);
}

}  // namespace

uint8_t LigneSerie::Lire(int registre) {
    switch (registre) {
        case kRegEtatLigne:
            if (lu < 0) Recevoir(*this);
            VidangerRegistreEmission(*this);
            return static_cast<uint8_t>((lu >= 0 ? kLsrOctetRecu : 0) | (aEmettre < 0 ? kLsrEmetteurVide : 0));
        case kRegDonnees: {
            if (lu < 0) Recevoir(*this);
            if (lu < 0) return 0;
            const auto octet = static_cast<uint8_t>(lu);
            lu = -1;
            return octet;
        }
        case kRegModem: return modem;
        case kRegInterruptions: return interruptions;
        default: return 0;
    }
}

void LigneSerie::Ecrire(int registre, uint8_t valeur) {
    switch (registre) {
        case kRegDonnees:
            AttendrePlace(*this);
            if (fd >= 0 && !Emettre(*this, valeur)) aEmettre = valeur;
            break;
        case kRegModem:
            AppliquerModem(*this, modem, valeur);
            modem = valeur;
            break;
        case kRegInterruptions: interruptions = valeur; break;
        default: break;
    }
}

std::string OuvrirLigneSerie(LigneSerie& ligne, const std::string& chemin) {
    FermerLigneSerie(ligne);
    ligne.chemin = chemin;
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

std::string RouvrirLigneSerie(LigneSerie& ligne) {
    const uint8_t modem = ligne.modem;
    const std::string chemin = ligne.chemin;
    const std::string erreur = OuvrirLigneSerie(ligne, chemin);
    ligne.modem = modem;
    if (!erreur.empty()) return erreur;
    AppliquerModem(ligne, 0, modem);
    ++ligne.reprises;
    ligne.perdue = false;
    ligne.prochainEssai = -1.0;
    return {};
}

void FermerLigneSerie(LigneSerie& ligne) {
    if (ligne.fd >= 0) {
        RendreLatence(ligne.fd, ligne.latence);
        if (ligne.reglagesSauves) ::tcsetattr(ligne.fd, TCSANOW, &ligne.anciens);
        ::flock(ligne.fd, LOCK_UN);
        ::close(ligne.fd);
    }
    ligne.fd = -1;
    ligne.reglagesSauves = false;
    ligne.lu = -1;
    ligne.aEmettre = -1;
    ligne.modem = 0;
    ligne.modemDemande = 0;
}

// Received bytes only: what the program wrote last (the blank that took control of the DAI just
// before a boot) may still be on its way, and flushing output would drop it.
void LigneSerie::Vider() {
    lu = -1;
    if (fd >= 0) ::tcflush(fd, TCIFLUSH);
}

void LigneSerie::ViderSortie() {
    aEmettre = -1;
    if (fd >= 0) ::tcflush(fd, TCOFLUSH);
}

double LigneSerie::Entretenir(double maintenant) {
    if (!perdue) return -1.0;
    if (!perteAnnoncee) {
        perteAnnoncee = true;
        if (surEvenement) surEvenement(*this, EvenementLigne::Perdue);
    }
    if (surEvenement) surEvenement(*this, EvenementLigne::Absente);
    if (prochainEssai < 0) prochainEssai = maintenant + kIntervalleReprise;
    if (maintenant < prochainEssai) return prochainEssai - maintenant;
    if (RouvrirLigneSerie(*this).empty()) {
        if (surEvenement) surEvenement(*this, EvenementLigne::Retablie);
        return -1.0;
    }
    prochainEssai = maintenant + kIntervalleReprise;
    return kIntervalleReprise;
}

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

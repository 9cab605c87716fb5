/*
 * Carries the local time of day, read once at construction, forward on the monotonic clock, and
 * rounds it down to a timer step for readers. Attendre sleeps in one poll() over whichever
 * descriptors exist, for no longer than the keyboard's own remaining delay. It can return early,
 * so a return does not prove that the time has passed.
 */
#include "platform/horloge_reelle.h"

#include <poll.h>

#include <cerrno>
#include <cmath>
#include <ctime>

#include "platform/clavier_terminal.h"
#include "platform/ligne_serie.h"
#include "platform/signaux.h"

namespace plat {

namespace {
constexpr double kJour = 86400.0;

double HeureLocaleActuelle() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    const time_t secondes = ts.tv_sec;
    ::localtime_r(&secondes, &local);
    return (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}
}  // namespace

double SecondesMonotones() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double HeureAuPas(double secondes) {
    const double pas = std::floor(secondes / kDureePas) * kDureePas;
    // The small margin absorbs binary rounding: 0.29 * 100.0 gives 28.999999999999996, which a
    // bare floor would turn into 0.28.
    return std::floor(pas * 100.0 + 1e-6) / 100.0;
}

HorlogeReelle::HorlogeReelle() : ancreJour_(HeureLocaleActuelle()), ancreMonotone_(SecondesMonotones()) {}

double HorlogeReelle::SecondesDuJour() const {
    return std::fmod(ancreJour_ + (SecondesMonotones() - ancreMonotone_), kJour);
}

double HorlogeReelle::HeureDuJour() { return HeureAuPas(SecondesDuJour()); }

double HorlogeReelle::AvantPasSuivant() {
    const double s = SecondesDuJour();
    return (std::floor(s / kDureePas) + 1.0) * kDureePas - s;
}

void HorlogeReelle::Attendre(double secondes, bool reveilLigne) {
    // A byte read ahead has already left the kernel, so poll() would not report it.
    if (reveilLigne && ligne && ligne->OctetEnAttente()) return;
    if (clavier) {
        const double reste = clavier->DelaiRestant();
        if (reste >= 0 && reste < secondes) secondes = reste;
    }
    pollfd fds[3];
    nfds_t n = 0;
    if (reveilLigne && ligne && ligne->Descripteur() >= 0) fds[n++] = {ligne->Descripteur(), POLLIN, 0};
    if (clavier && clavier->Descripteur() >= 0) fds[n++] = {clavier->Descripteur(), POLLIN, 0};
    if (DescripteurSignaux() >= 0) fds[n++] = {DescripteurSignaux(), POLLIN, 0};
    // Rounded up: 0.4 ms cut to 0 would make poll() return at once.
    const int ms = secondes <= 0 ? 0 : static_cast<int>(std::ceil(secondes * 1000.0));
    if (::poll(fds, n, ms) > 0) ViderSignaux();
}

}  // namespace plat

/*
 * Reads both clocks with clock_gettime and sleeps in a single poll() over whichever of the line,
 * keyboard and signal descriptors exist.
 */
#include <poll.h>

#include <ctime>

#include "platform/clavier_terminal.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"
#include "platform/signaux.h"

namespace plat {

double HeureLocaleActuelle() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    const time_t secondes = ts.tv_sec;
    ::localtime_r(&secondes, &local);
    return (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}

double SecondesMonotones() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void HorlogeReelle::AttendreEvenements(int ms, bool surLigne) {
    pollfd fds[3];
    nfds_t n = 0;
    // Attendre passes `surLigne` only with a line whose descriptor is open, so `ligne` is not null
    // here.
    if (surLigne) fds[n++] = {ligne->Descripteur(), POLLIN, 0};
    if (clavier && clavier->Descripteur() >= 0) fds[n++] = {clavier->Descripteur(), POLLIN, 0};
    if (DescripteurSignaux() >= 0) fds[n++] = {DescripteurSignaux(), POLLIN, 0};
    // With no descriptor (n is 0) this is a plain sleep. A signal can end it early with -1, so a
    // caller cannot count on the full time having passed.
    if (::poll(fds, n, ms) > 0) ViderSignaux();
}

}  // namespace plat

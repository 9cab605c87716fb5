/*
 * Carries a time of day on the steady clock, rounds it down to timer ticks, and shortens waits to
 * the keyboard's deadline before AttendreEvenements sleeps.
 */
#include "platform/horloge_reelle.h"

#include <cmath>

#include "platform/clavier_terminal.h"
#include "platform/ligne_serie.h"

namespace plat {

namespace {
constexpr double kJour = 86400.0;
}  // namespace

double HeureAuPas(double secondes) {
    const double pas = std::floor(secondes / kDureePas) * kDureePas;
    // The 1e-6 saves a hundredth that binary rounding would lose: 0.29 * 100.0 gives
    // 28.999999999999996, which floor alone would cut to 28.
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
    // A byte read ahead has already left the kernel, so the system's wait would not see it.
    if (reveilLigne && ligne && ligne->OctetEnAttente()) return;
    if (clavier) {
        const double reste = clavier->DelaiRestant();
        if (reste >= 0 && reste < secondes) secondes = reste;
    }
    // Rounded up, so that a remainder of 0.4 ms waits 1 ms and does not become a poll that returns
    // at once.
    const int ms = secondes <= 0 ? 0 : static_cast<int>(std::ceil(secondes * 1000.0));
    AttendreEvenements(ms, reveilLigne && ligne && ligne->Descripteur() >= 0);
}

}  // namespace plat

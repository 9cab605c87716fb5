// The real clock: the time of day as the PC's timer gives it, stepping once per tick, and waits
// that sleep in poll() on the line, the keyboard and the signal pipe.
#pragma once

#include "base/horloge.h"

namespace plat {

class ClavierTerminal;
struct LigneSerie;

// Seconds on the system's steady clock (from the back end, as the next one).
double SecondesMonotones();
// Seconds since local midnight on the wall clock.
double HeureLocaleActuelle();
// The time of day that the PC shows at `secondes` since midnight: stepped to the last timer tick,
// in hundredths.
double HeureAuPas(double secondes);

class HorlogeReelle : public Horloge {
public:
    // The time of day is taken once here and then carried on the steady clock, so that a change
    // of the wall clock (summer time, a time server) cannot stretch or cut a wait.
    HorlogeReelle();

    double HeureDuJour() override;
    double Monotone() override { return SecondesMonotones(); }
    void Attendre(double secondes, bool reveilLigne) override;
    double AvantPasSuivant() override;

    // What wakes a wait; either may be left out.
    const LigneSerie* ligne = nullptr;
    const ClavierTerminal* clavier = nullptr;

private:
    double SecondesDuJour() const;
    // The system's wait, at most `ms` milliseconds, for a key, a signal or (`surLigne`) a byte
    // from the line: poll() on POSIX systems, a wait on handles and a look at the port on Windows.
    void AttendreEvenements(int ms, bool surLigne);
    double ancreJour_;
    double ancreMonotone_;
};

}  // namespace plat

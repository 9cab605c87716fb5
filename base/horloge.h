// Time, injected. The time of day steps once per PC timer tick, as the programs' pacing expects;
// Attendre blocks until something may have arrived on the line or the keyboard, or until the
// given time has passed, so that no wait burns a processor.
#pragma once

namespace plat {

inline constexpr double kDureePas = 65536.0 / 1193182.0;  // one PC timer tick, about 54.9 ms

struct Horloge {
    virtual ~Horloge() = default;
    // Seconds since midnight, changing once per tick.
    virtual double HeureDuJour() = 0;
    // Seconds on a steady fine-grained clock (for coalescing screen updates).
    virtual double Monotone() = 0;
    // Block until a key may be waiting, or a received byte when `reveilLigne` (waits that do not
    // read the line must not wake on it), or until `secondes` passed.
    virtual void Attendre(double secondes, bool reveilLigne) = 0;
    // Seconds until the time of day steps next (how long a wait on the time of day may sleep).
    virtual double AvantPasSuivant() { return kDureePas / 10; }
};

}  // namespace plat

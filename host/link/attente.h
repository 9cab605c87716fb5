// The one wait under every wait of the programs' dialogues: a loop of passes, each serviced, with
// a time limit on the platform's monotone clock (a test steps it), the keyboard read for Escape,
// the line watched for a loss taken back, and a sleep between passes that found nothing. What a
// pass looks at, and in which order, is the waiting code's; how it goes round is this one's.
#pragma once

#include <functional>
#include <string>

namespace dai {

// Keys read in one pass.
struct Touches {
    bool echap = false;
    bool autre = false;  // a key was read and dropped: more may follow at once
};

class Passe {
public:
    Passe(unsigned reprises, double limite);

    // The monotone clock (0 without one), and the time since the wait began.
    double Maintenant() const;
    double Ecoule() const { return Maintenant() - debut_; }

    // The time limit: `secondes` from now (a wait for silence starts it again at each byte), or
    // at the monotone time `a`. Without one it never falls.
    void Relancer(double secondes);
    void EcheanceA(double a);
    bool Echue() const;
    double Reste() const;  // until the limit

    // The keyboard, after the servicing check: one key read (`garder`: Escape alone is taken,
    // the other keys stay for the next read).
    Touches LireTouches(bool garder) const;
    // The line was taken back since the wait began: the DAI behind it is not in this wait.
    bool Perdue() const;

    // What follows this pass: another at once (it found something, more may follow), a sleep of
    // up to `secondes` (by default 0.1 s, woken by the keyboard and the line, unless
    // `reveilLigne` is false), or the end of the wait.
    void Repasser() { sommeil_ = 0; }
    void Dormir(double secondes, bool reveilLigne = true) {
        sommeil_ = secondes;
        reveilLigne_ = reveilLigne;
    }
    void Finir() { fini_ = true; }

private:
    friend void Attendre(const std::function<void(Passe&)>& pas, unsigned reprises, double limite);
    unsigned reprises_;
    double debut_;
    double depart_ = 0;
    double duree_ = -1;  // < 0: no limit
    double sommeil_ = 0.1;
    bool reveilLigne_ = true;
    bool fini_ = false;
};

// Runs `pas` until it calls Finir(). `reprises`: the line's count of returns when what waits
// began; `limite`: the time limit, in seconds from the start (< 0: none, until a pass sets one).
void Attendre(const std::function<void(Passe&)>& pas, unsigned reprises, double limite = -1);
void Attendre(const std::function<void(Passe&)>& pas);

}  // namespace dai

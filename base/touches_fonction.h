// Function keys F1 to F10 trapped between program steps. A key's trapping is on, held (while its
// own handler runs: one further press is remembered) or off (presses ignored). Keys that are not
// trapped go to the keyboard buffer that the programs' keyboard reads take from.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>

namespace plat {

enum class Trappe { Arret, Marche, Suspendu };

struct ServiceTouches {
    bool arme = false;                 // the program traps F1-F10 (kestran); otherwise they are ordinary keys
    std::array<Trappe, 11> etat{};     // index 1..10
    std::array<bool, 11> enAttente{};  // pressed, to run at the next check
    std::array<bool, 11> memorise{};   // pressed while held
    std::array<std::function<void()>, 11> gestionnaire;
    std::deque<std::string> tampon;  // keys waiting for a keyboard read
};

// Takes one decoded key into the service: a trapped function key is noted, any other key is
// buffered for the keyboard reads.
void RecevoirTouche(ServiceTouches& s, const std::string& touche);
// Runs the handlers of the pending keys, nested in the caller. Returns after all have run.
void ExecuterTouchesEnAttente(ServiceTouches& s);
// KEY(n) ON / OFF.
void ActiverTrappe(ServiceTouches& s, int n, bool marche);

}  // namespace plat

// The one place where the program's platform lives for the whole run: the serial line, the
// clock, the screen model, the keyboard and the function-key service. The programs install real
// devices; tests install doubles.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/clavier.h"
#include "base/ecran.h"
#include "base/horloge.h"
#include "base/touches_fonction.h"
#include "base/uart.h"

namespace plat {

struct Plateforme {
    Uart* uart = nullptr;
    Horloge* horloge = nullptr;
    SourceClavier* clavier = nullptr;
    Ecran ecran;
    ServiceTouches touches;
    // Draws the screen model on the terminal; empty when nothing draws (tests).
    std::function<void(const Ecran&)> dessiner;
    double dernierDessin = -1.0;
    uint64_t versionDessinee = ~0ull;
    // When the line wants its next servicing pass (Uart::Entretenir), on the monotone clock;
    // negative when it wants none. Sleeps end by then.
    double entretienA = -1.0;
    bool enEntretien = false;     // the line's own handlers print, and printing serves
    std::string avisPageTravail;  // a notice about the terminal that heads the work page (code page 437)
};

Plateforme& P();
// Puts a fresh platform in place (screen cleared, no keys, no handlers) and returns it.
Plateforme& ReinitialiserPlateforme();

// The servicing check, called after every step of every loop: takes the keys that arrived, lets
// the line do its timed work (Uart::Entretenir), runs the handlers of pending function keys
// (nested), and lets the renderer draw now and then.
void Servir();
// One key from the keyboard without waiting, after the servicing check: "" when none.
std::string LireToucheSansAttendre();
// Blocks until the keyboard (and, with `reveilLigne`, the line) may have something, or `secondes`
// passed; draws first.
void Veiller(double secondes = 0.1, bool reveilLigne = true);
// Draws the model at once if it changed (before blocking, and at the end of the program).
void Dessiner();

// Printing on the current page in the current colours; each print is a step (servicing check).
void Afficher(std::string_view texte);
void AfficherLigne(std::string_view texte);  // the text, then a line end
void FinDeLigne();
void Couleurs(int avant, int fond);

// The number print form: a blank (or "-"), the digits, a blank.
std::string FormeNombre(long valeur);

// Ends the program from anywhere: files are closed and the terminal restored by whoever catches
// it (the program's main). `code` is the exit status.
struct FinProgramme {
    int code = 0;
    std::string message;
};
[[noreturn]] void Terminer(int code, std::string message = {});

// The devices of one run; any may be left out (tombril has no line, tests draw nothing).
struct Pieces {
    Uart* uart = nullptr;
    Horloge* horloge = nullptr;
    SourceClavier* clavier = nullptr;
    std::function<void(const Ecran&)> dessiner;
    std::string avisPageTravail = {};
};
struct FinExecution {
    int code = 0;
    std::string message;  // to show once the terminal is given back (code page 437)
};
// Puts the pieces into a fresh platform and runs `programme`, then draws the screen once more if
// it changed, so that the terminal shows the run's last screen before it is given back. Never
// throws: every way the run ends (returning, Terminer, an unexpected exception) comes back as a
// FinExecution.
FinExecution ExecuterProgramme(const Pieces& pieces, const std::function<void()>& programme);

}  // namespace plat

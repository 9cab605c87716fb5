// The real clock on Windows: QueryPerformanceCounter for the steady clock, and one wait over the
// received bytes, the console's input and the Ctrl handler (WaitForMultipleObjects).
#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/clavier_terminal.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"
#include "platform/win32.h"

namespace plat {

namespace {

// The line's pace (see Attendre): after a byte in or out, the port is looked at without a pause
// for kSansPause, each millisecond until kCalme, then every kPasAuCalme ms.
constexpr double kSansPause = 0.005;
constexpr double kCalme = 0.5;
constexpr DWORD kPasAuCalme = 20;
// While bytes flow, the console and the Ctrl handler are looked at this often (in seconds): each
// look is a round trip to Wine's server, and a key wants no quicker answer.
constexpr double kEntreRegards = 0.01;

}  // namespace

double HeureLocaleActuelle() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return (t.wHour * 60.0 + t.wMinute) * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

double SecondesMonotones() {
    static const double frequence = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER c{};
    ::QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / frequence;
}

void HorlogeReelle::AttendreEvenements(int millisecondes, bool surLigne) {
    HANDLE attentes[2];
    DWORD n = 0;
    if (clavier && EntreeConsole()) attentes[n++] = EntreeConsole();
    if (HANDLE s = EvenementSignaux()) attentes[n++] = s;
    const auto ms = static_cast<DWORD>(millisecondes);
    // A console input handle can be signalled with no record in it: that wakes nothing, and a
    // short nap keeps it from burning the processor.
    auto reveil = [&](DWORD delai, DWORD sieste) {
        const DWORD r = n ? ::WaitForMultipleObjects(n, attentes, FALSE, delai) : (::Sleep(delai), WAIT_TIMEOUT);
        if (r == WAIT_TIMEOUT || r >= WAIT_OBJECT_0 + n) return false;
        DWORD enAttente = 0;
        if (attentes[r - WAIT_OBJECT_0] == EntreeConsole() &&
            ::GetNumberOfConsoleInputEvents(EntreeConsole(), &enAttente) && enAttente == 0) {
            ::Sleep(sieste);
            return false;
        }
        return true;
    };
    if (!surLigne) {
        reveil(ms, ms < 10 ? ms : 10);
        return;
    }
    // The port has nothing to block on that Wine keeps whole (ligne_serie_win32), so it is looked
    // at: without a pause while bytes flow (the next one of a dialogue comes about a character's
    // time after the last), each millisecond for a while after, and every 20 ms once the line has
    // been quiet, when nothing but the first byte of a dialogue can come and the program's other
    // events (keys, Ctrl+C) still wake the wait at once.
    auto& l = const_cast<LigneSerie&>(*ligne);
    const double fin = SecondesMonotones() + ms / 1000.0;
    for (;;) {
        if (OctetRecu(l)) return;
        const double maintenant = SecondesMonotones();
        if (maintenant >= fin) return;
        const double calme = SecondesDepuisDernierOctet(l);
        const DWORD pas = calme < kSansPause ? 0 : calme < kCalme ? 1 : kPasAuCalme;
        const double reste = std::ceil((fin - maintenant) * 1000.0);
        if (pas == 0) {
            // Across the waits: a byte-by-byte dialogue makes one wait per byte.
            static double dernierRegard = -1.0;
            if (maintenant - dernierRegard >= kEntreRegards) {
                dernierRegard = maintenant;
                if (reveil(0, 0)) return;
            }
            ::SwitchToThread();
        } else if (reveil(std::min<DWORD>(pas, static_cast<DWORD>(reste)), 1)) {
            return;
        }
    }
}

}  // namespace plat

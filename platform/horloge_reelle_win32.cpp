// The real clock on Windows: QueryPerformanceCounter for the steady clock, and one wait over the
// received bytes, the console's input and the Ctrl handler (WaitForMultipleObjects).
#include <cmath>
#include <ctime>

#include "platform/clavier_terminal.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"
#include "platform/win32.h"

namespace plat {

namespace {
constexpr double kJour = 86400.0;

double HeureLocaleActuelle() {
    SYSTEMTIME t{};
    ::GetLocalTime(&t);
    return (t.wHour * 60.0 + t.wMinute) * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}
}  // namespace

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

double HeureAuPas(double secondes) {
    const double pas = std::floor(secondes / kDureePas) * kDureePas;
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
    if (reveilLigne && ligne && ligne->OctetEnAttente()) return;
    if (clavier) {
        const double reste = clavier->DelaiRestant();
        if (reste >= 0 && reste < secondes) secondes = reste;
    }
    HANDLE attentes[2];
    DWORD n = 0;
    if (clavier && EntreeConsole()) attentes[n++] = EntreeConsole();
    if (HANDLE s = EvenementSignaux()) attentes[n++] = s;
    const DWORD ms = secondes <= 0 ? 0 : static_cast<DWORD>(std::ceil(secondes * 1000.0));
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
    if (!(reveilLigne && ligne && ligne->Descripteur() >= 0)) {
        reveil(ms, ms < 10 ? ms : 10);
        return;
    }
    // The port has nothing to wait on (ligne_serie_win32): it is looked at each millisecond.
    auto& l = const_cast<LigneSerie&>(*ligne);
    const double fin = SecondesMonotones() + ms / 1000.0;
    while (!OctetRecu(l) && SecondesMonotones() < fin) {
        if (reveil(1, 1)) return;
    }
}

}  // namespace plat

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
    HANDLE attentes[3];
    DWORD n = 0;
    if (reveilLigne && ligne) {
        // Arming changes no byte the program sees: the line is only asked to signal.
        HANDLE h = ArmerReception(const_cast<LigneSerie&>(*ligne));
        if (!h && ligne->Descripteur() >= 0) return;  // a byte is there already
        if (h) attentes[n++] = h;
    }
    if (clavier && EntreeConsole()) attentes[n++] = EntreeConsole();
    if (HANDLE s = EvenementSignaux()) attentes[n++] = s;
    const DWORD ms = secondes <= 0 ? 0 : static_cast<DWORD>(std::ceil(secondes * 1000.0));
    if (n == 0) {
        ::Sleep(ms);
        return;
    }
    const DWORD r = ::WaitForMultipleObjects(n, attentes, FALSE, ms);
    // A console input handle can be signalled with no record in it: a short nap then, rather than
    // a loop that burns the processor until the timeout.
    DWORD enAttente = 0;
    if (r < WAIT_OBJECT_0 + n && attentes[r - WAIT_OBJECT_0] == EntreeConsole() &&
        ::GetNumberOfConsoleInputEvents(EntreeConsole(), &enAttente) && enAttente == 0)
        ::Sleep(ms < 10 ? ms : 10);
}

}  // namespace plat

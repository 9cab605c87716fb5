// The keyboard of the Windows console: its input records, in VT input mode (see terminal_win32),
// carry the same escape sequences as a terminal's, so they feed the same key decoder as UTF-8.
// A change of the window's size comes in among them.
#include "base/cp437.h"
#include "platform/clavier_terminal.h"
#include "platform/horloge_reelle.h"
#include "platform/runtime.h"
#include "platform/win32.h"

namespace plat {

namespace {

// A key without a character in a record: where the console does not turn keys into sequences
// (VT input mode refused, or not honoured, as by Wine), the bytes a terminal sends for it.
const wchar_t* SequenceDe(WORD touche) {
    switch (touche) {
        case VK_ESCAPE: return L"\x1b";
        case VK_RETURN: return L"\r";
        case VK_BACK: return L"\x7f";
        case VK_TAB: return L"\t";
        case VK_F1: return L"\x1bOP";
        case VK_F2: return L"\x1bOQ";
        case VK_F3: return L"\x1bOR";
        case VK_F4: return L"\x1bOS";
        case VK_F5: return L"\x1b[15~";
        case VK_F6: return L"\x1b[17~";
        case VK_F7: return L"\x1b[18~";
        case VK_F8: return L"\x1b[19~";
        case VK_F9: return L"\x1b[20~";
        case VK_F10: return L"\x1b[21~";
        case VK_UP: return L"\x1b[A";
        case VK_DOWN: return L"\x1b[B";
        case VK_RIGHT: return L"\x1b[C";
        case VK_LEFT: return L"\x1b[D";
        case VK_HOME: return L"\x1b[H";
        case VK_END: return L"\x1b[F";
        case VK_PRIOR: return L"\x1b[5~";
        case VK_NEXT: return L"\x1b[6~";
        case VK_INSERT: return L"\x1b[2~";
        case VK_DELETE: return L"\x1b[3~";
        default: return nullptr;
    }
}

constexpr double kEntreRegards = 0.01;

}  // namespace

void ClavierTerminal::LireTerminal() {
    HANDLE entree = EntreeConsole();
    if (!entree) return;
    // Each look at the console is a round trip to its host (Wine's server and conhost): taken at
    // most every 10 ms, far quicker than any typing, so that a byte-by-byte dialogue does not pay
    // it at every step.
    static double dernierRegard = -1.0;
    const double maintenant = SecondesMonotones();
    if (maintenant - dernierRegard < kEntreRegards) return;
    dernierRegard = maintenant;
    for (;;) {
        DWORD enAttente = 0;
        if (!::GetNumberOfConsoleInputEvents(entree, &enAttente)) Terminer(1, Cp437("Le terminal a été fermé."));
        if (enAttente == 0) return;
        INPUT_RECORD lus[64];
        DWORD n = 0;
        if (!::ReadConsoleInputW(entree, lus, 64, &n)) Terminer(1, Cp437("Le terminal a été fermé."));
        std::wstring texte;
        for (DWORD k = 0; k < n; ++k) {
            const INPUT_RECORD& r = lus[k];
            if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) NoterRedimension();
            if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
            const wchar_t car = r.Event.KeyEvent.uChar.UnicodeChar;
            const wchar_t* sequence = car ? nullptr : SequenceDe(r.Event.KeyEvent.wVirtualKeyCode);
            if (!car && !sequence) continue;
            for (WORD fois = 0; fois < (r.Event.KeyEvent.wRepeatCount ? r.Event.KeyEvent.wRepeatCount : 1); ++fois)
                texte += car ? std::wstring(1, car) : std::wstring(sequence);
        }
        if (!texte.empty()) {
            for (char c : Etroit(texte))
                decodeur_.Ajouter(c);
            repere_ = monotone_();
        }
        if (n < 64) return;
    }
}

}  // namespace plat

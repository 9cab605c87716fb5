// The keyboard of the Windows console: its input records, in VT input mode (see terminal_win32),
// carry the same escape sequences as a terminal's, so they feed the same key decoder as UTF-8.
// A change of the window's size comes in among them.
#include "platform/clavier_terminal.h"
#include "platform/cp437.h"
#include "platform/runtime.h"
#include "platform/win32.h"

namespace plat {

void ClavierTerminal::LireTerminal() {
    HANDLE entree = EntreeConsole();
    if (!entree) return;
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
            if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown || r.Event.KeyEvent.uChar.UnicodeChar == 0)
                continue;
            for (WORD fois = 0; fois < (r.Event.KeyEvent.wRepeatCount ? r.Event.KeyEvent.wRepeatCount : 1); ++fois)
                texte.push_back(r.Event.KeyEvent.uChar.UnicodeChar);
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

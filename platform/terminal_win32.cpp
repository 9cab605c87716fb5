// The Windows console as the program's terminal: a screen buffer of the program's own (the
// console's alternate screen: what the user's window showed comes back at the end), drawn from
// the screen model a whole frame per WriteConsoleOutputW, so that no frame is ever seen half
// drawn; code page 437 glyphs as their UTF-16, the PC's attribute byte as it is (the console's
// colours are the PC's). Keys come in VT input mode (clavier_lecture_win32). The console's own
// modes come back at every exit.
#include <string>

#include "base/cp437.h"
#include "platform/signaux.h"
#include "platform/terminal.h"
#include "platform/win32.h"

namespace plat {

namespace {

// What FermerTerminal needs to undo the takeover. OuvrirTerminal fills a local copy and stores it
// in gModes only when every step has succeeded, so a failed opening leaves gModes as it was.
struct ModesConsole {
    HANDLE entree = nullptr;
    HANDLE sortie = nullptr;  // the user's screen buffer
    HANDLE ecran = nullptr;   // the program's
    DWORD modeEntree = 0;
};
ModesConsole gModes;

// GetConsoleMode fails on a handle that is not a console, which is how a redirected file or pipe
// is told apart.
bool EstConsole(HANDLE h) {
    DWORD mode = 0;
    return h && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode);
}

void Ecrire(HANDLE h, const std::wstring& texte) {
    // WriteConsoleW may take only part of the text, so the loop goes on from what was written. A
    // count of zero ends it, since it would otherwise spin forever.
    size_t fait = 0;
    while (fait < texte.size()) {
        DWORD n = 0;
        if (!::WriteConsoleW(h, texte.data() + fait, static_cast<DWORD>(texte.size() - fait), &n, nullptr) || n == 0)
            return;
        fait += n;
    }
}

bool TailleFenetre(int& colonnes, int& lignes) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(gModes.ecran, &info)) return false;
    // The window is measured, not the buffer, which may be larger. The bounds are inclusive, hence
    // the 1: Left 0 and Right 79 make 80 columns.
    colonnes = info.srWindow.Right - info.srWindow.Left + 1;
    lignes = info.srWindow.Bottom - info.srWindow.Top + 1;
    return true;
}

void MontrerTropPetit(int colonnes, int lignes) {
    DWORD n = 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(gModes.ecran, &info);
    ::FillConsoleOutputCharacterW(gModes.ecran, L' ', info.dwSize.X * info.dwSize.Y, COORD{0, 0}, &n);
    ::FillConsoleOutputAttribute(gModes.ecran, 0x07, info.dwSize.X * info.dwSize.Y, COORD{0, 0}, &n);
    SHORT y = info.srWindow.Top;
    for (const std::string& t : TexteTropPetit("Console trop petite", colonnes, lignes)) {
        const std::wstring ligne = Large(t);
        ::WriteConsoleOutputCharacterW(gModes.ecran, ligne.data(), static_cast<DWORD>(ligne.size()),
                                       COORD{info.srWindow.Left, y++}, &n);
    }
}

}  // namespace

HANDLE EntreeConsole() { return gModes.entree; }

std::string OuvrirTerminal(Terminal& t) {
    HANDLE entree = ::GetStdHandle(STD_INPUT_HANDLE);
    HANDLE sortie = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!EstConsole(entree) || !EstConsole(sortie)) {
        return Cp437("Ce programme doit être lancé dans une console (Windows Terminal ou l'invite de commandes).");
    }
    ModesConsole m;
    m.entree = entree;
    m.sortie = sortie;
    ::GetConsoleMode(entree, &m.modeEntree);
    // Keys as escape sequences, window changes as records; Ctrl+C stays with the Ctrl handler.
    const DWORD modeEntree =
        ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS;
    // A console that refuses escape-sequence input gets a second try without that flag; only when
    // both calls fail does the opening give up.
    if (!::SetConsoleMode(entree, modeEntree) &&
        !::SetConsoleMode(entree, ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS)) {
        return Cp437("Impossible de préparer le clavier de la console : " + TexteErreurWin32(::GetLastError()) + ".");
    }
    m.ecran = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (m.ecran == INVALID_HANDLE_VALUE || !::SetConsoleActiveScreenBuffer(m.ecran)) {
        // The error code is read first because the clean-up calls below may overwrite it.
        const DWORD err = ::GetLastError();
        if (m.ecran != INVALID_HANDLE_VALUE) ::CloseHandle(m.ecran);
        ::SetConsoleMode(entree, m.modeEntree);
        return Cp437("Impossible de prendre l'écran de la console : " + TexteErreurWin32(err) + ".");
    }
    gModes = m;
    t = Terminal{};
    // The pointer serves here as the mark that the terminal is open; the drawing and closing
    // functions test it and reach the handles through gModes.
    t.ecran = &gModes;
    t.couleurs = true;
    t.seizeCouleurs = true;
    return {};
}

void DessinerTerminal(Terminal& t, const Ecran& e) {
    if (!t.ecran) return;
    // Dropping both flags after a size change forces a full redraw, or paints the size message
    // again with the new numbers.
    if (PrendreRedimension()) {
        t.valide = false;
        t.tropPetit = false;
    }
    int colonnes = kColonnes, lignes = kLignes;
    // When the window cannot be measured, the test fails and the drawing goes ahead as if there
    // were room.
    if (TailleFenetre(colonnes, lignes) && (colonnes < kColonnes || lignes < kLignes)) {
        // The message is painted once, not at each drawing, for as long as the window stays too
        // small.
        if (!t.tropPetit) MontrerTropPetit(colonnes, lignes);
        t.tropPetit = true;
        t.valide = false;
        return;
    }
    // After a size change or the size message the console no longer shows the stored cells, so the
    // frame must go out even if no cell of the model differs.
    bool change = !t.valide || t.tropPetit;
    static CHAR_INFO trame[kColonnes * kLignes];
    for (int ligne = 1; ligne <= kLignes; ++ligne) {
        for (int colonne = 1; colonne <= kColonnes; ++colonne) {
            const Cellule c = CelluleMontree(e, ligne, colonne);
            const int i = (ligne - 1) * kColonnes + (colonne - 1);
            // The comparison has to come before the new cell is stored. Unchanged cells are still
            // put into the frame, because it is sent whole.
            if (t.dessine[i] != c) change = true;
            t.dessine[i] = c;
            trame[i].Char.UnicodeChar = static_cast<wchar_t>(UnicodeDe(c.car));
            // Foreground in the low four bits, background in the next three: foreground 14 on
            // background 1 gives 14 + 16 = 30, or 0x1E.
            trame[i].Attributes = static_cast<WORD>((c.avant & 15) | ((c.fond & 7) << 4));
        }
    }
    static int curseur = -1;
    const int ici = LigneCurseur(e) * 256 + ColonneCurseur(e);
    if (change || ici != curseur) {
        curseur = ici;
        // Attribute 0 is black on black and hides what the size message left outside the 80 by 25
        // area. It must come before the frame is written, or it would black out the frame too.
        if (t.tropPetit) {
            DWORD n = 0;
            ::FillConsoleOutputAttribute(gModes.ecran, 0, 0x7FFF, COORD{0, 0}, &n);
        }
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ::GetConsoleScreenBufferInfo(gModes.ecran, &info);
        // The rectangle's bounds are inclusive, hence the - 1 on both far edges. It follows the
        // window's corner, as does the cursor position below.
        SMALL_RECT zone{info.srWindow.Left, info.srWindow.Top, static_cast<SHORT>(info.srWindow.Left + kColonnes - 1),
                        static_cast<SHORT>(info.srWindow.Top + kLignes - 1)};
        ::WriteConsoleOutputW(gModes.ecran, trame, COORD{kColonnes, kLignes}, COORD{0, 0}, &zone);
        ::SetConsoleCursorPosition(gModes.ecran, COORD{static_cast<SHORT>(info.srWindow.Left + ColonneCurseur(e) - 1),
                                                       static_cast<SHORT>(info.srWindow.Top + LigneCurseur(e) - 1)});
    }
    t.tropPetit = false;
    t.valide = true;
}

void FermerTerminal(Terminal& t) {
    if (!t.ecran) return;
    ::SetConsoleActiveScreenBuffer(gModes.sortie);
    ::CloseHandle(gModes.ecran);
    ::SetConsoleMode(gModes.entree, gModes.modeEntree);
    // The user's buffer is made active before the program's own is closed. Clearing the pointers
    // then makes a second call return at once.
    gModes.ecran = nullptr;
    t.ecran = nullptr;
}

void EcrireMessage(int fd, std::string_view texte) {
    HANDLE h = ::GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (EstConsole(h)) {
        Ecrire(h, Large(Utf8De(texte) + "\r\n"));
        return;
    }
    // A file or a pipe gets UTF-8 with CR LF line ends, as the C library's text mode writes every
    // other line of standard output (--version, tombril's lists): one line end for all.
    std::string sortie;
    for (char c : Utf8De(texte) + "\n") {
        if (c == '\n') sortie += '\r';
        sortie += c;
    }
    size_t fait = 0;
    while (fait < sortie.size()) {
        DWORD n = 0;
        if (!::WriteFile(h, sortie.data() + fait, static_cast<DWORD>(sortie.size() - fait), &n, nullptr) || n == 0)
            return;
        fait += n;
    }
}

}  // namespace plat

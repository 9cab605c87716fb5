// The Windows console as the program's terminal: VT processing (Windows 10 and later) draws the
// screen model with the same escape sequences as a terminal's, a whole frame per WriteConsoleW so
// that no sequence or glyph is ever cut in two; the code page 437 glyphs go as UTF-16. The
// console's own modes come back at every exit.
#include <string>

#include "platform/cp437.h"
#include "platform/signaux.h"
#include "platform/terminal.h"
#include "platform/win32.h"

namespace plat {

namespace {

struct ModesConsole {
    HANDLE entree = nullptr;
    HANDLE sortie = nullptr;
    DWORD modeEntree = 0;
    DWORD modeSortie = 0;
};
ModesConsole gModes;

// The PC's colour numbers (blue is 1) as the terminal's (red is 1).
constexpr int kAnsiDe[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool EstConsole(HANDLE h) {
    DWORD mode = 0;
    return h && h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode);
}

void Ecrire(HANDLE h, const std::wstring& texte) {
    size_t fait = 0;
    while (fait < texte.size()) {
        DWORD n = 0;
        if (!::WriteConsoleW(h, texte.data() + fait, static_cast<DWORD>(texte.size() - fait), &n, nullptr) || n == 0)
            return;
        fait += n;
    }
}

void Couleur(std::wstring& trame, const Cellule& c) {
    const int avant = c.avant & 15;
    trame += L"\x1b[0;" + std::to_wstring(avant >= 8 ? 90 + kAnsiDe[avant - 8] : 30 + kAnsiDe[avant]) + L";" +
             std::to_wstring(40 + kAnsiDe[c.fond & 7]) + L"m";
}

Cellule CelluleMontree(const Ecran& e, int ligne, int colonne) {
    if (ligne <= kLignesTexte) return CelluleDe(PageMontree(e), ligne, colonne);
    if (e.ligneTouchesVisible) return e.ligneTouches[colonne - 1];
    return Cellule{};
}

bool TailleFenetre(int& colonnes, int& lignes) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(gModes.sortie, &info)) return false;
    colonnes = info.srWindow.Right - info.srWindow.Left + 1;
    lignes = info.srWindow.Bottom - info.srWindow.Top + 1;
    return true;
}

void MontrerTropPetit(int colonnes, int lignes) {
    const std::string texte[] = {
        "Console trop petite (" + std::to_string(colonnes) + " x " + std::to_string(lignes) + ").",
        "Il faut au moins 80 colonnes",
        "sur 25 lignes.",
        "Agrandissez la fenêtre.",
    };
    std::wstring trame = L"\x1b[0m\x1b[2J";
    int y = 1;
    for (const std::string& t : texte)
        trame += L"\x1b[" + std::to_wstring(y++) + L";1H" + Large(t);
    Ecrire(gModes.sortie, trame);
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
    ::GetConsoleMode(sortie, &m.modeSortie);
    const DWORD modeSortie =
        ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
    if (!::SetConsoleMode(sortie, modeSortie)) {
        return Cp437("Cette console ne comprend pas les séquences d'affichage (il faut Windows 10 ou plus récent).");
    }
    // Keys as escape sequences, window changes as records; Ctrl+C stays with the Ctrl handler.
    const DWORD modeEntree = ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT |
                             ENABLE_EXTENDED_FLAGS;
    if (!::SetConsoleMode(entree, modeEntree)) {
        ::SetConsoleMode(sortie, m.modeSortie);
        return Cp437("Impossible de préparer le clavier de la console : " + TexteErreurWin32(::GetLastError()) + ".");
    }
    gModes = m;
    t = Terminal{};
    t.ecran = &gModes;
    t.couleurs = true;
    t.seizeCouleurs = true;
    Ecrire(sortie, L"\x1b[?1049h\x1b[0m\x1b[2J\x1b[H");
    return {};
}

void DessinerTerminal(Terminal& t, const Ecran& e) {
    if (!t.ecran) return;
    if (PrendreRedimension()) {
        t.valide = false;
        t.tropPetit = false;
    }
    int colonnes = kColonnes, lignes = kLignes;
    if (TailleFenetre(colonnes, lignes) && (colonnes < kColonnes || lignes < kLignes)) {
        if (!t.tropPetit) MontrerTropPetit(colonnes, lignes);
        t.tropPetit = true;
        t.valide = false;
        return;
    }
    std::wstring trame = L"\x1b[?25l";
    if (!t.valide || t.tropPetit) trame += L"\x1b[0m\x1b[2J";
    t.tropPetit = false;
    bool couleurConnue = false;
    Cellule derniere{};
    for (int ligne = 1; ligne <= kLignes; ++ligne) {
        int suivante = -1;  // the column the terminal's cursor is at after the last glyph, on this line
        for (int colonne = 1; colonne <= kColonnes; ++colonne) {
            const Cellule c = CelluleMontree(e, ligne, colonne);
            Cellule& avant = t.dessine[(ligne - 1) * kColonnes + (colonne - 1)];
            if (t.valide && avant == c) continue;
            if (suivante != colonne) trame += L"\x1b[" + std::to_wstring(ligne) + L";" + std::to_wstring(colonne) + L"H";
            if (!couleurConnue || derniere.avant != c.avant || derniere.fond != c.fond) Couleur(trame, c);
            couleurConnue = true;
            derniere = c;
            trame.push_back(static_cast<wchar_t>(UnicodeDe(c.car)));
            suivante = colonne + 1;
            avant = c;
        }
    }
    t.valide = true;
    trame += L"\x1b[" + std::to_wstring(LigneCurseur(e)) + L";" + std::to_wstring(ColonneCurseur(e)) + L"H\x1b[?25h";
    Ecrire(gModes.sortie, trame);
}

void FermerTerminal(Terminal& t) {
    if (!t.ecran) return;
    Ecrire(gModes.sortie, L"\x1b[0m\x1b[?25h\x1b[?1049l");
    ::SetConsoleMode(gModes.entree, gModes.modeEntree);
    ::SetConsoleMode(gModes.sortie, gModes.modeSortie);
    t.ecran = nullptr;
}

void EcrireMessage(int fd, std::string_view texte) {
    HANDLE h = ::GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (EstConsole(h)) {
        Ecrire(h, Large(Utf8De(texte) + "\r\n"));
        return;
    }
    // A file or a pipe gets UTF-8 and a bare line end, the same bytes as on the other systems.
    const std::string sortie = Utf8De(texte) + "\n";
    size_t fait = 0;
    while (fait < sortie.size()) {
        DWORD n = 0;
        if (!::WriteFile(h, sortie.data() + fait, static_cast<DWORD>(sortie.size() - fait), &n, nullptr) || n == 0)
            return;
        fait += n;
    }
}

}  // namespace plat

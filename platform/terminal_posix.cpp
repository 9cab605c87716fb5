#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/cp437.h"
#include "base/repli_ascii.h"
#include "platform/signaux.h"
#include "platform/terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1  // cchar_t and the wide calls, also where the header hides them by default
#endif
#include <curses.h>  // last: its macros clash with ordinary names

namespace plat {

namespace {

constexpr short kCursesDe[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short Paire(int avant, int fond) { return static_cast<short>(1 + avant * 8 + fond); }

void PreparerCouleurs(Terminal& t) {
    if (!has_colors() || start_color() == ERR) return;
    t.couleurs = true;
    t.seizeCouleurs = COLORS >= 16 && COLOR_PAIRS > 16 * 8;
    const int avants = t.seizeCouleurs ? 16 : 8;
    for (int avant = 0; avant < avants; ++avant) {
        for (int fond = 0; fond < 8; ++fond) {
            const short couleur = static_cast<short>(kCursesDe[avant & 7] + (avant >= 8 ? 8 : 0));
            init_pair(Paire(avant, fond), couleur, kCursesDe[fond]);
        }
    }
}

void PoserCellule(const Terminal& t, int ligne, int colonne, const Cellule& c) {
    attr_t attributs = A_NORMAL;
    short paire = 0;
    if (t.couleurs) {
        int avant = c.avant;
        if (!t.seizeCouleurs && avant >= 8) {
            attributs |= A_BOLD;
            avant -= 8;
        }
        paire = Paire(avant, c.fond);
    } else {
        if (c.fond != 0) attributs |= A_REVERSE;
        if (c.avant >= 8) attributs |= A_BOLD;
    }
    if (!t.utf8) {
        // The locale cannot carry the glyphs: the terminal's own line drawing, or plain letters.
        const Repli r = RepliDe(c.car);
        const chtype car = r.acs ? NCURSES_ACS(r.acs) : static_cast<chtype>(static_cast<unsigned char>(r.ascii));
        mvwaddch(stdscr, ligne, colonne, car | attributs | static_cast<chtype>(COLOR_PAIR(paire)));
        return;
    }
    const wchar_t texte[2] = {static_cast<wchar_t>(UnicodeDe(c.car)), 0};
    cchar_t cc{};
    setcchar(&cc, texte, attributs, paire, nullptr);
    // The lower right cell reports an error (the cursor cannot move past it) but is drawn.
    mvwadd_wch(stdscr, ligne, colonne, &cc);
}

void SuivreTaille() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
}

void MontrerTropPetit(const Terminal& t) {
    erase();
    int y = 0;
    for (const std::string& ligne : TexteTropPetit("Terminal trop petit", COLS, LINES)) {
        std::wstring large;
        for (char c : Cp437(ligne)) {
            const auto octet = static_cast<uint8_t>(c);
            large.push_back(static_cast<wchar_t>(t.utf8 ? UnicodeDe(octet) : RepliDe(octet).ascii));
        }
        mvaddwstr(y++, 0, large.c_str());
    }
}

// The shell's settings, for a crash: the normal end restores them through ncurses, but a program
// that dies on a fault never gets there and would leave the user's terminal raw and silent.
termios gReglagesShell{};
volatile sig_atomic_t gReglagesSauves = 0;

[[maybe_unused]] void RendreTerminalAuCrash(int signal) {
    if (gReglagesSauves) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &gReglagesShell);
        // Leave the alternate screen, normal attributes, cursor shown.
        static const char kSortie[] = "\033[0m\033[?25h\033[?1049l\r\n";
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, kSortie, sizeof kSortie - 1);
    }
    ::raise(signal);  // the handler was reset: the default action ends the program as the fault would
}

void PreparerRetourAuCrash() {
    if (::tcgetattr(STDIN_FILENO, &gReglagesShell) != 0) return;
    gReglagesSauves = 1;
#if !defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers their own fault handlers report first.
    struct sigaction action {};
    action.sa_handler = RendreTerminalAuCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(s, &action, nullptr);
#endif
}

}  // namespace

std::string OuvrirTerminal(Terminal& t) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        return Cp437("Ce programme doit être lancé dans un terminal.");
    }
    PreparerRetourAuCrash();
    SCREEN* ecran = newterm(nullptr, stdout, stdin);
    if (!ecran) {
        const char* nom = std::getenv("TERM");
        return Cp437(std::string("Le terminal (TERM=") + (nom ? nom : "") + ") n'est pas utilisable.");
    }
    t = Terminal{};
    t.ecran = ecran;
    t.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    typeahead(-1);  // keys waiting must not hold back the drawing
    scrollok(stdscr, FALSE);
    PreparerCouleurs(t);
    curs_set(1);
    erase();
    refresh();
    return {};
}

void DessinerTerminal(Terminal& t, const Ecran& e) {
    if (!t.ecran) return;
    if (PrendreRedimension()) {
        SuivreTaille();
        t.valide = false;
        t.tropPetit = false;
        clearok(curscr, TRUE);
    }
    if (LINES < kLignes || COLS < kColonnes) {
        if (!t.tropPetit) MontrerTropPetit(t);
        t.tropPetit = true;
        t.valide = false;
        refresh();
        return;
    }
    if (t.tropPetit) {
        erase();
        t.tropPetit = false;
    }
    for (int ligne = 1; ligne <= kLignes; ++ligne) {
        for (int colonne = 1; colonne <= kColonnes; ++colonne) {
            const Cellule c = CelluleMontree(e, ligne, colonne);
            Cellule& avant = t.dessine[(ligne - 1) * kColonnes + (colonne - 1)];
            if (t.valide && avant == c) continue;
            PoserCellule(t, ligne - 1, colonne - 1, c);
            avant = c;
        }
    }
    t.valide = true;
    move(LigneCurseur(e) - 1, ColonneCurseur(e) - 1);
    refresh();
}

void FermerTerminal(Terminal& t) {
    if (!t.ecran) return;
    endwin();
    delscreen(static_cast<SCREEN*>(t.ecran));
    t.ecran = nullptr;
    gReglagesSauves = 0;
    std::fflush(stdout);
}

void EcrireMessage(int fd, std::string_view texte) {
    const std::string sortie = Utf8De(texte) + "\n";
    size_t fait = 0;
    while (fait < sortie.size()) {
        const ssize_t n = ::write(fd, sortie.data() + fait, sortie.size() - fait);
        if (n <= 0) return;
        fait += static_cast<size_t>(n);
    }
}

}  // namespace plat

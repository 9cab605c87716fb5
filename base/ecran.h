// The 80x25 colour text screen as plain data: two pages of 24 rows with their own cursors,
// and the function-key label line on row 25. This model is the truth of what is shown; the
// terminal renderer only draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

inline constexpr int kColonnes = 80;
inline constexpr int kLignesTexte = 24;  // rows 1-24 take text and scroll; row 25 is the label line
inline constexpr int kLignes = 25;

struct Cellule {
    uint8_t car = ' ';  // code page 437
    uint8_t avant = 7;  // foreground 0-15
    uint8_t fond = 0;   // background 0-7 (a value above 7 is stored modulo 8)
    bool operator==(const Cellule&) const = default;
};

struct Page {
    std::array<Cellule, kColonnes * kLignesTexte> cellules{};
    int ligne = 1;    // cursor, 1-based
    int colonne = 1;  // 1-based; 81 means "past the last column": the next character wraps first
};

struct Ecran {
    std::array<Page, 2> pages{};
    int page = 1;  // the page shown, which is always the page written
    uint8_t avant = 7;
    uint8_t fond = 0;
    std::array<Cellule, kColonnes> ligneTouches{};
    bool ligneTouchesVisible = false;
    uint64_t version = 0;  // grows on every change, so a renderer knows when to draw
};

Page& PageCourante(Ecran& e);
const Page& PageMontree(const Ecran& e);
Cellule& CelluleDe(Page& p, int ligne, int colonne);
const Cellule& CelluleDe(const Page& p, int ligne, int colonne);

// Printing at the cursor of the current page, in the current colours. Printing past column 80
// wraps; a line end past row 24 scrolls rows 1-24 up. A carriage return or a line feed in the
// text ends the line (a line feed right after a carriage return belongs to it).
void Imprimer(Ecran& e, std::string_view texte);
void FinLigne(Ecran& e);
void Couleur(Ecran& e, int avant, int fond);
void CouleurAvant(Ecran& e, int avant);
void Localiser(Ecran& e, int ligne, int colonne);
int LigneCurseur(const Ecran& e);
int ColonneCurseur(const Ecran& e);
void EffacerPage(Ecran& e);  // current page, in the current background; cursor to 1,1
void ChoisirPage(Ecran& e, int page);

// The label line: cells computed when it is switched on, from the current colours.
void DefinirLigneTouches(Ecran& e, const std::array<Cellule, kColonnes>& cellules);
void MontrerLigneTouches(Ecran& e, bool visible);

// Text of one row (1-25) of a page, trailing blanks kept; row 25 is the label line when shown.
std::string TexteLigne(const Ecran& e, int page, int ligne);
// All 24 text rows of a page, trailing blanks cut, one line each (for tests).
std::string VersTexte(const Ecran& e, int page);

}  // namespace plat

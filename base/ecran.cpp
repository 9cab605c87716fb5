/*
 * Text goes into the cells of the current page at that page's own cursor, in the colours held by
 * the screen at that moment. Line ends and wraps share one path, which scrolls once the cursor
 * stands on row 24. Calls that print, move the cursor or clear raise `version`; setting a colour
 * does not, as it only affects cells written later.
 */
#include "base/ecran.h"

#include <algorithm>

namespace plat {

Page& PageCourante(Ecran& e) { return e.pages[e.page - 1]; }
const Page& PageMontree(const Ecran& e) { return e.pages[e.page - 1]; }

// Cells lie row after row: row 2, column 1 is index 80. Column 81 would name the next row's first
// cell, so a pending wrap must be done before the cursor is used here.
Cellule& CelluleDe(Page& p, int ligne, int colonne) { return p.cellules[(ligne - 1) * kColonnes + (colonne - 1)]; }
const Cellule& CelluleDe(const Page& p, int ligne, int colonne) {
    return p.cellules[(ligne - 1) * kColonnes + (colonne - 1)];
}

// The forward copy suits the overlap, since the destination starts before the source.
static void Defiler(Ecran& e, Page& p) {
    std::copy(p.cellules.begin() + kColonnes, p.cellules.end(), p.cellules.begin());
    std::fill(p.cellules.end() - kColonnes, p.cellules.end(), Cellule{' ', e.avant, e.fond});
}

static void LigneSuivante(Ecran& e, Page& p) {
    p.colonne = 1;
    if (p.ligne < kLignesTexte) {
        ++p.ligne;
    } else {
        Defiler(e, p);
    }
}

void Imprimer(Ecran& e, std::string_view texte) {
    Page& p = PageCourante(e);
    bool apresRetour = false;
    for (char c : texte) {
        const auto octet = static_cast<uint8_t>(c);
        if (octet == 13 || octet == 10) {
            // The skipped line feed clears the flag, so CR LF LF ends two lines.
            if (!(octet == 10 && apresRetour)) LigneSuivante(e, p);
            apresRetour = octet == 13;
            continue;
        }
        apresRetour = false;
        // Wrapping late lets a full row 24 stay put until another character comes, and a line end
        // after 80 characters moves down one row, not two.
        if (p.colonne > kColonnes) LigneSuivante(e, p);
        CelluleDe(p, p.ligne, p.colonne) = Cellule{octet, e.avant, e.fond};
        ++p.colonne;
    }
    ++e.version;
}

void FinLigne(Ecran& e) {
    LigneSuivante(e, PageCourante(e));
    ++e.version;
}

void Couleur(Ecran& e, int avant, int fond) {
    e.avant = static_cast<uint8_t>(avant & 15);
    e.fond = static_cast<uint8_t>(fond & 7);
}

void CouleurAvant(Ecran& e, int avant) { e.avant = static_cast<uint8_t>(avant & 15); }

void Localiser(Ecran& e, int ligne, int colonne) {
    Page& p = PageCourante(e);
    p.ligne = std::clamp(ligne, 1, kLignesTexte);
    p.colonne = std::clamp(colonne, 1, kColonnes);
    ++e.version;
}

int LigneCurseur(const Ecran& e) { return PageMontree(e).ligne; }
int ColonneCurseur(const Ecran& e) { return std::min(PageMontree(e).colonne, kColonnes); }

void EffacerPage(Ecran& e) {
    Page& p = PageCourante(e);
    p.cellules.fill(Cellule{' ', e.avant, e.fond});
    p.ligne = 1;
    p.colonne = 1;
    ++e.version;
}

// `page` must be 1 or 2, for it indexes `pages` less one.
void ChoisirPage(Ecran& e, int page) {
    if (page != e.page) {
        e.page = page;
        ++e.version;
    }
}

void DefinirLigneTouches(Ecran& e, const std::array<Cellule, kColonnes>& cellules) {
    e.ligneTouches = cellules;
    ++e.version;
}

void MontrerLigneTouches(Ecran& e, bool visible) {
    if (visible != e.ligneTouchesVisible) {
        e.ligneTouchesVisible = visible;
        ++e.version;
    }
}

std::string TexteLigne(const Ecran& e, int page, int ligne) {
    std::string s;
    if (ligne == kLignes) {
        if (!e.ligneTouchesVisible) return std::string(kColonnes, ' ');
        for (const Cellule& c : e.ligneTouches)
            s.push_back(static_cast<char>(c.car));
        return s;
    }
    const Page& p = e.pages[page - 1];
    for (int col = 1; col <= kColonnes; ++col)
        s.push_back(static_cast<char>(CelluleDe(p, ligne, col).car));
    return s;
}

std::string VersTexte(const Ecran& e, int page) {
    std::string tout;
    for (int l = 1; l <= kLignesTexte; ++l) {
        std::string s = TexteLigne(e, page, l);
        // On a blank row the search gives npos, which plus 1 is 0, so the whole row is cut.
        s.erase(s.find_last_not_of(' ') + 1);
        tout += s;
        tout += '\n';
    }
    return tout;
}

}  // namespace plat

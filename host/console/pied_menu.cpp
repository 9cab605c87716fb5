/*
 * Keeps the notices and the last outcome in one static state and paints them on page 0 of the
 * screen. AjouterAvisMenu and NoterBilan change that state, then have DessinerPiedMenu fold it
 * into rows with Replier and repaint. DerniereLigneEcrite does not use the state: it reads two
 * copies of a page and picks out a line of text.
 */
#include "host/console/pied_menu.h"

#include <algorithm>
#include <cctype>

#include "base/couleurs.h"
#include "base/cp437.h"
#include "platform/runtime.h"

namespace con {

namespace {

constexpr uint8_t kCyanClair = 11;
constexpr uint8_t kBlancVif = plat::kBlanc;
// Kept short of the last column, as everything else on the pages.
constexpr size_t kLargeur = plat::kColonnes - 1;

struct Pied {
    std::vector<std::string> avis;
    std::string bilan;
};
Pied& Etat() {
    static Pied pied;
    return pied;
}

std::string SansBlancsFinaux(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Writes the cells directly, so no cursor moves. Columns past the end of the text become blanks,
// which wipes a longer row drawn there before.
void EcrireRangee(plat::Page& p, int ligne, const std::string& texte, uint8_t avant) {
    for (int c = 1; c <= plat::kColonnes; ++c) {
        const size_t i = static_cast<size_t>(c - 1);
        const uint8_t car = i < texte.size() ? static_cast<uint8_t>(texte[i]) : ' ';
        plat::CelluleDe(p, ligne, c) = plat::Cellule{car, avant, static_cast<uint8_t>(plat::kNoir)};
    }
}

std::string TexteRangee(const plat::Page& p, int ligne) {
    std::string s;
    for (int c = 1; c <= plat::kColonnes; ++c)
        s.push_back(static_cast<char>(plat::CelluleDe(p, ligne, c).car));
    return SansBlancsFinaux(s);
}

}  // namespace

// Fills each row with as many words as fit. With a width of 10, "le port serie absent" gives "le
// port", "serie" and "absent", since 7 + 1 + 5 is over 10. The width must be at least 1, as the
// cut of a long word advances by that much.
std::vector<std::string> Replier(const std::string& texte, size_t largeur) {
    std::vector<std::string> rangees;
    std::string rangee;
    size_t i = 0;
    while (i < texte.size()) {
        const size_t fin = std::min(texte.find(' ', i), texte.size());
        std::string mot = texte.substr(i, fin - i);
        i = fin + 1;
        while (mot.size() > largeur) {
            if (!rangee.empty()) rangees.push_back(rangee);
            rangees.push_back(mot.substr(0, largeur));
            rangee.clear();
            // The rest of a cut word stays in hand, so the words after it can share its row.
            mot = mot.substr(largeur);
        }
        if (!rangee.empty() && rangee.size() + 1 + mot.size() > largeur) {
            rangees.push_back(rangee);
            rangee.clear();
        }
        rangee += (rangee.empty() ? "" : " ") + mot;
    }
    if (!rangee.empty()) rangees.push_back(rangee);
    return rangees;
}

void AjouterAvisMenu(const std::vector<std::string>& avis) {
    Pied& pied = Etat();
    pied.avis.insert(pied.avis.end(), avis.begin(), avis.end());
    DessinerPiedMenu();
}

void NoterBilan(const std::string& lettre, const std::string& texte) {
    Etat().bilan = lettre + " : " + texte;
    DessinerPiedMenu();
}

// Clears the state alone; the page keeps its rows until something draws over them.
void OublierPiedMenu() { Etat() = Pied{}; }

void DessinerPiedMenu() {
    plat::Ecran& e = plat::P().ecran;
    plat::Page& menu = e.pages[0];
    const Pied& pied = Etat();
    std::vector<std::string> rangees;
    for (const std::string& avis : pied.avis) {
        for (std::string& r : Replier(avis, kLargeur))
            rangees.push_back(std::move(r));
    }
    // Rows 16 to 22 give 7 places. Further rows are dropped, and the last one kept ends in " ..."
    // within the width.
    const size_t place = kDerniereLigneAvis - kPremiereLigneAvis + 1;
    if (rangees.size() > place) {
        rangees.resize(place);
        std::string& derniere = rangees.back();
        derniere = derniere.substr(0, kLargeur - 4) + " ...";
    }
    for (size_t k = 0; k < rangees.size(); ++k)
        EcrireRangee(menu, kPremiereLigneAvis + static_cast<int>(k), rangees[k], kCyanClair);
    if (!pied.bilan.empty()) {
        std::string bilan = pied.bilan;
        if (bilan.size() > kLargeur) bilan = bilan.substr(0, kLargeur - 4) + " ...";
        EcrireRangee(menu, kLigneBilan, bilan, kBlancVif);
    }
    // EcrireRangee sees only the page, so the screen's version is moved on here, once for the
    // whole foot.
    ++e.version;
}

std::string DerniereLigneEcrite(const plat::Page& avant, const plat::Page& apres) {
    if (avant.cellules == apres.cellules) return "";
    // Searches upwards from the cursor's row.
    for (int ligne = apres.ligne; ligne >= 1; --ligne) {
        const std::string texte = TexteRangee(apres, ligne);
        const bool lisible = std::any_of(texte.begin(), texte.end(), [](char c) {
            // The cast matters: isalnum is undefined for a negative char. 0x80 to 0xA5 takes in
            // the accented letters of code page 437, while frame characters lie above it.
            const auto o = static_cast<uint8_t>(c);
            return std::isalnum(o) != 0 || (o >= 0x80 && o <= 0xA5);
        });
        if (lisible) {
            const size_t debut = texte.find_first_not_of(' ');
            return texte.substr(debut);
        }
    }
    return "";
}

}  // namespace con

/*
 * Draws a block's progress bar at the cursor and keeps a separate byte tally for the whole file.
 * BarreProgression draws the frame in mode 0; in mode 1 it fills cells, adds the new bytes to the
 * tally and rewrites the text beside the bar. Only the frame's column is stored, so the cursor
 * must stay on the middle row between calls, until QuitterBarre moves it below. The tally can span
 * several bars, from CompterFichier to ResumerFichier or OublierFichier.
 */
#include "host/fileservice/barre.h"

#include <cmath>
#include <optional>
#include <string>

#include "base/cp437.h"
#include "base/nombres.h"
#include "platform/runtime.h"

namespace fic {

namespace {

// Twenty cells of 5 percent each: the division by 5 in CasesDues goes with this number.
constexpr int kCases = 20;
constexpr char kPlein = static_cast<char>(219);

// The bar being drawn: the column of its left edge, the cells already filled, when it began,
// the bytes it has counted and the length of the text beside it.
struct EtatBarre {
    int colonne = 1;
    int remplies = 0;
    double debut = 0;
    uint16_t fait = 0;
    // Length without padding, so that the next text knows how much to blank out.
    size_t texte = 0;
    bool ouverte = false;  // drawn, and the cursor still on it
};
EtatBarre& Barre() {
    static EtatBarre barre;
    return barre;
}

struct TallyFichier {
    std::string nom;
    double debut = 0;
    long octets = 0;
};
std::optional<TallyFichier>& Tally() {
    static std::optional<TallyFichier> tally;
    return tally;
}

// Without a clock the time stays at 0, and the texts then leave out the rate.
double Maintenant() { return plat::P().horloge ? plat::P().horloge->Monotone() : 0.0; }

// "48 s", "2 min 05 s".
std::string Duree(double secondes) {
    // Rounded before the split into minutes, so 59.7 gives "1 min 00 s" and not "60 s".
    const long s = std::lround(secondes);
    if (s < 60) return std::to_string(s) + " s";
    const std::string reste = std::to_string(s % 60);
    return std::to_string(s / 60) + " min " + (reste.size() < 2 ? "0" : "") + reste + " s";
}

// The text right of the frame's middle row, cut at the screen's edge; the cursor stays on the bar.
void EcrireTexte(uint16_t fait, uint16_t total) {
    plat::Ecran& e = plat::P().ecran;
    EtatBarre& b = Barre();
    // The frame takes kCases + 2 columns and one stays blank: a frame at column 1 ends at 22, and
    // its text starts at 24.
    const int colonne = b.colonne + kCases + 3;
    if (colonne >= plat::kColonnes) return;
    std::string texte = TexteProgression(fait, total, Maintenant() - b.debut);
    texte = texte.substr(0, static_cast<size_t>(plat::kColonnes - colonne));
    const size_t longueur = texte.size();
    // Blanks cover the tail of a longer earlier text, as when the time left loses a digit.
    if (texte.size() < b.texte) texte.resize(b.texte, ' ');
    b.texte = longueur;
    const int ligne = plat::LigneCurseur(e), c = plat::ColonneCurseur(e);
    plat::Localiser(e, ligne, colonne);
    plat::Afficher(texte);
    plat::Localiser(e, ligne, c);
}

std::string Rangee(uint8_t gauche, uint8_t milieu, uint8_t droite) {
    return static_cast<char>(gauche) + std::string(kCases, static_cast<char>(milieu)) + static_cast<char>(droite);
}

void DessinerCadre() {
    plat::Ecran& e = plat::P().ecran;
    EtatBarre& b = Barre();
    b.colonne = plat::ColonneCurseur(e);
    b.remplies = 0;
    b.debut = Maintenant();
    b.fait = 0;
    b.texte = 0;
    b.ouverte = true;
    plat::Afficher(Rangee(201, 205, 187));
    plat::FinDeLigne();
    plat::Localiser(e, plat::LigneCurseur(e), b.colonne);
    plat::Afficher(Rangee(186, ' ', 186));
    plat::FinDeLigne();
    plat::Localiser(e, plat::LigneCurseur(e), b.colonne);
    plat::Afficher(Rangee(200, 205, 188));
    // Back up from the bottom row to the first cell, where Avancer and EcrireTexte expect the row
    // to be.
    plat::Localiser(e, plat::LigneCurseur(e) - 1, b.colonne + 1);
}

// Cells due after `fait` of `total`: the percentage rounded half to even (the default rounding
// mode), then whole fifths of it.
int CasesDues(uint16_t fait, uint16_t total) {
    if (total == 0) return 0;
    // With 1000 bytes, 995 give 99.5, rounded to 100: the twentieth cell can fill slightly before
    // the last byte.
    const double pourcent = std::nearbyint(static_cast<double>(fait) * 100.0 / total);
    const int k = static_cast<int>(pourcent) / 5;
    return k > kCases ? kCases : k;
}

void Avancer(uint16_t fait, uint16_t total) {
    plat::Ecran& e = plat::P().ecran;
    EtatBarre& b = Barre();
    const int k = CasesDues(fait, total);
    if (k == 0) return;
    // A jump of several cells fills the gap in one go: from 3 filled to 6 due, three cells are
    // written starting at cell 4.
    if (k > b.remplies + 1) {
        plat::Localiser(e, plat::LigneCurseur(e), b.colonne + b.remplies + 1);
        plat::Afficher(std::string(static_cast<size_t>(k - b.remplies), kPlein));
    } else {
        // Also when k has not grown: the last cell is drawn again, as every byte updates the bar.
        plat::Localiser(e, plat::LigneCurseur(e), b.colonne + k);
        plat::Afficher(std::string(1, kPlein));
    }
    b.remplies = k;
}

}  // namespace

void BarreProgression(int16_t mode, uint16_t fait, uint16_t total) {
    if (mode == 0) {
        DessinerCadre();
        EcrireTexte(0, total);
    } else if (mode == 1) {
        Avancer(fait, total);
        EtatBarre& b = Barre();
        // `fait` is a running count for the block, so only its growth since the last call goes to
        // the tally.
        if (Tally() && fait > b.fait) Tally()->octets += fait - b.fait;
        b.fait = fait;
        EcrireTexte(fait, total);
    }
}

void QuitterBarre() {
    EtatBarre& b = Barre();
    if (!b.ouverte) return;
    // Cleared first, so a second call for the same bar moves nothing.
    b.ouverte = false;
    plat::Ecran& e = plat::P().ecran;
    const bool touches = e.ligneTouchesVisible;
    plat::MontrerLigneTouches(e, false);
    // Goes to the frame's bottom row, from which the line end leads below the bar.
    plat::Localiser(e, plat::LigneCurseur(e) + 1, plat::ColonneCurseur(e));
    plat::FinDeLigne();
    plat::MontrerLigneTouches(e, touches);
}

bool BarreOuverte() { return Barre().ouverte; }

std::string TexteProgression(uint16_t fait, uint16_t total, double ecoule) {
    std::string texte = std::to_string(fait) + "/" + std::to_string(total) + " octets";
    // Also keeps the rate above 0 for the division below. For 500 of 2000 bytes after 10 s, the
    // rate is 50 and the time left 1500 / 50 = 30 s.
    if (ecoule < 1.0 || fait == 0) return texte;
    const double debit = fait / ecoule;
    texte += ", " + plat::Decimal(debit, debit < 10 ? 1 : 0) + " o/s";
    if (fait < total) texte += ", reste " + Duree((total - fait) / debit);
    return texte;
}

// OuvrirPourLoad calls this after the leading block has passed, so that block's bytes are not
// counted.
void CompterFichier(const std::string& nom, const std::string& nomDos) {
    Tally() = TallyFichier{plat::Cp437("« ") + nom + plat::Cp437(" » (") + nomDos + ")", Maintenant(), 0};
}

// Fermer in acces_fic.cpp calls this, so a summary has to be printed before the file is closed.
void OublierFichier() { Tally().reset(); }

void ResumerFichier() {
    std::optional<TallyFichier>& tally = Tally();
    if (!tally) return;
    // Runs from CompterFichier, so the waits between blocks count and lower the rate.
    const double duree = Maintenant() - tally->debut;
    std::string ligne =
        "Fin de " + tally->nom + " : " + std::to_string(tally->octets) + " octets en " + plat::Decimal(duree, 1) + " s";
    if (duree > 0) ligne += ", " + plat::Decimal(tally->octets / duree, 0) + " o/s";
    tally.reset();
    // Starts a new row when the cursor is inside one, so the summary stands on its own line.
    if (plat::PageCourante(plat::P().ecran).colonne != 1) plat::FinDeLigne();
    plat::AfficherLigne(ligne);
}

}  // namespace fic

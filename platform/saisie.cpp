/*
 * Line editing on top of the screen model: keys are polled one at a time, echoed through Afficher
 * and kept in a string that runs parallel to the echoed cells, so taking back a character pops one
 * and blanks one. TexteDeReponse and NombreDeReponse are pure parsers that turn the finished line
 * into a text or a 16-bit number. The Question functions chain the reading with the parsing.
 */
#include "platform/saisie.h"

#include "platform/runtime.h"

namespace plat {

namespace {

constexpr char kRetourArriere = 8;
constexpr char kEffacement = 127;
constexpr char kEntree = 13;
constexpr char kSautLigne = 10;

// Takes back the last echoed character: the cursor steps back one cell, across the line it
// wrapped from if need be, and the cell is blanked.
void EffacerEcho() {
    Ecran& e = P().ecran;
    Page& p = PageCourante(e);
    // A column past kColonnes means the last character filled the line and the wrap is still
    // pending, so the cell to blank is the last one: column 81 becomes 80, not 79.
    if (p.colonne > kColonnes) {
        p.colonne = kColonnes;
    } else if (p.colonne > 1) {
        --p.colonne;
    } else if (p.ligne > 1) {
        --p.ligne;
        p.colonne = kColonnes;
    } else {
        return;
    }
    CelluleDe(p, p.ligne, p.colonne) = Cellule{' ', e.avant, e.fond};
    // The cell was written straight into the page, so the version is advanced by hand to mark the
    // model as changed.
    ++e.version;
}

}  // namespace

std::string LireReponse(std::string_view question) {
    Afficher(question);
    Afficher("? ");
    std::string ligne;
    for (;;) {
        const std::string touche = LireToucheSansAttendre();
        if (touche.empty()) {
            Veiller(0.1, false);
            continue;
        }
        if (touche.size() != 1) continue;  // keys without a character
        const char c = touche[0];
        if (c == kEntree || c == kSautLigne) {
            FinDeLigne();
            return ligne;
        }
        if (c == kRetourArriere || c == kEffacement) {
            if (!ligne.empty()) {
                ligne.pop_back();
                EffacerEcho();
            }
        } else if (c == kEchap) {
            while (!ligne.empty()) {
                ligne.pop_back();
                EffacerEcho();
            }
        } else if (static_cast<uint8_t>(c) >= 32 && ligne.size() < kLongueurMaxReponse) {
            // Control bytes and characters past the limit are dropped without echo, which keeps
            // the string and the echoed cells equal in number. The cast lets the characters from
            // 128 up through where char is signed.
            ligne.push_back(c);
            Afficher(touche);
        }
    }
}

std::string TexteDeReponse(const std::string& ligne) {
    const size_t debut = ligne.find_first_not_of(' ');
    if (debut == std::string::npos) return {};
    if (ligne[debut] != '"') return ligne.substr(debut);
    const size_t fin = ligne.find('"', debut + 1);
    // Without a closing quote, the rest of the line is the answer, trailing blanks included. With
    // one, what follows it is dropped: "a b" c gives a b.
    return ligne.substr(debut + 1, fin == std::string::npos ? std::string::npos : fin - debut - 1);
}

std::string QuestionTexte(std::string_view question) { return TexteDeReponse(LireReponse(question)); }

std::optional<int16_t> NombreDeReponse(const std::string& ligne) {
    const size_t debut = ligne.find_first_not_of(' ');
    if (debut == std::string::npos) return 0;  // an empty answer reads as 0, as BASIC's INPUT does
    const size_t fin = ligne.find_last_not_of(' ') + 1;
    size_t i = debut;
    const bool negatif = ligne[i] == '-';
    if (ligne[i] == '-' || ligne[i] == '+') ++i;
    if (i == fin) return std::nullopt;
    long valeur = 0;
    for (; i < fin; ++i) {
        if (ligne[i] < '0' || ligne[i] > '9') return std::nullopt;
        valeur = valeur * 10 + (ligne[i] - '0');
        // Checking at each digit keeps a long row of digits from overflowing. 32768 passes here
        // because -32768 is valid; without the minus sign it is refused after the loop.
        if (valeur > 32768) return std::nullopt;
    }
    if (negatif) valeur = -valeur;
    if (valeur > 32767) return std::nullopt;
    return static_cast<int16_t>(valeur);
}

int16_t QuestionNombre(std::string_view question) {
    for (;;) {
        if (const auto n = NombreDeReponse(LireReponse(question))) return *n;
        AfficherLigne("Redo from start");
    }
}

}  // namespace plat

#include "base/decodeur_touches.h"

#include <cstdlib>

#include "base/clavier.h"
#include "base/cp437.h"

namespace plat {

namespace {

constexpr size_t kSequenceMax = 16;  // longer than any key sequence: junk, dropped

std::string Etendue(Scan s) { return ToucheEtendue(s); }

// Final byte of "ESC [ ... x" or "ESC O x" for the keys that both forms share.
std::string ToucheFinale(char finale) {
    switch (finale) {
        case 'A': return Etendue(Scan::Haut);
        case 'B': return Etendue(Scan::Bas);
        case 'C': return Etendue(Scan::Droite);
        case 'D': return Etendue(Scan::Gauche);
        case 'H': return Etendue(Scan::Origine);
        case 'F': return Etendue(Scan::Fin);
        case 'P': return ToucheFonction(1);
        case 'Q': return ToucheFonction(2);
        case 'R': return ToucheFonction(3);
        case 'S': return ToucheFonction(4);
        default: return {};
    }
}

// "ESC [ n ~" (vt220, rxvt, Linux console).
std::string ToucheTilde(int n) {
    switch (n) {
        case 1:
        case 7: return Etendue(Scan::Origine);
        case 2: return Etendue(Scan::Inser);
        case 3: return Etendue(Scan::Suppr);
        case 4:
        case 8: return Etendue(Scan::Fin);
        case 5: return Etendue(Scan::PageHaut);
        case 6: return Etendue(Scan::PageBas);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return ToucheFonction(n - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return ToucheFonction(n - 11);
        default: return {};
    }
}

int LongueurUtf8(unsigned char tete) {
    if (tete > 0xF4) return 0;  // no letter starts so: leads past U+10FFFF
    if (tete >= 0xF0) return 4;
    if (tete >= 0xE0) return 3;
    if (tete >= 0xC2) return 2;
    return 0;
}

// A letter must come in its shortest form and name a character: a longer form of an ASCII
// character would pass a control byte, Escape among them, as if it were a letter.
bool SecondOctetPermis(unsigned char tete, unsigned char second) {
    switch (tete) {
        case 0xE0: return second >= 0xA0;
        case 0xED: return second < 0xA0;  // UTF-16 surrogates
        case 0xF0: return second >= 0x90;
        case 0xF4: return second < 0x90;
        default: return true;
    }
}

}  // namespace

DecodeurTouches::DecodeurTouches(std::function<void(const std::string&)> surTouche)
    : surTouche_(std::move(surTouche)) {}

int DecodeurTouches::RestantMs() const {
    if (enCours_.empty()) return 0;
    return ecouleMs_ >= kDelaiEchapMs ? 0 : kDelaiEchapMs - ecouleMs_;
}

void DecodeurTouches::Ajouter(char octet) {
    enCours_.push_back(octet);
    ecouleMs_ = 0;
    Analyser();
}

void DecodeurTouches::Ecoule(int ms) {
    if (enCours_.empty()) return;
    ecouleMs_ += ms;
    if (ecouleMs_ < kDelaiEchapMs) return;
    ecouleMs_ = 0;
    const std::string reste = enCours_;
    enCours_.clear();
    if (reste[0] != kEchap) return;  // a UTF-8 letter cut short
    // A lone Escape; or Escape typed just before '[' or 'O'.
    Emettre(kToucheEchap);
    if (reste.size() == 2) Simple(static_cast<unsigned char>(reste[1]));
}

void DecodeurTouches::Simple(unsigned char c) {
    switch (c) {
        case 127:
        case 8: Emettre(std::string(1, 8)); break;
        case 10:
        case 13: Emettre(std::string(1, 13)); break;
        default: Emettre(std::string(1, static_cast<char>(c))); break;
    }
}

void DecodeurTouches::Analyser() {
    while (!enCours_.empty()) {
        const auto tete = static_cast<unsigned char>(enCours_[0]);
        if (tete >= 0x80) {
            if (!Utf8()) return;
            continue;
        }
        if (tete != static_cast<unsigned char>(kEchap)) {
            enCours_.erase(0, 1);
            Simple(tete);
            continue;
        }
        if (enCours_.size() < 2) return;
        const char second = enCours_[1];
        if (second == '[') {
            if (!Csi()) return;
        } else if (second == 'O') {
            if (!Ss3()) return;
        } else {
            // Escape, then an ordinary key (or a second Escape, which starts anew).
            Emettre(kToucheEchap);
            enCours_.erase(0, 1);
        }
    }
}

// Each of these returns false while the sequence is incomplete; once complete it is taken out
// of enCours_ and its key (if it names one) given.
bool DecodeurTouches::Csi() {
    if (enCours_.size() < 3) return false;
    if (enCours_[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (enCours_.size() < 4) return false;
        const char c = enCours_[3];
        enCours_.erase(0, 4);
        if (c >= 'A' && c <= 'E') Emettre(ToucheFonction(c - 'A' + 1));
        return true;
    }
    size_t i = 2;
    while (i < enCours_.size() && enCours_[i] >= 0x20 && enCours_[i] <= 0x3F)
        ++i;
    if (i == enCours_.size()) {
        if (enCours_.size() >= kSequenceMax) enCours_.clear();
        return enCours_.empty();
    }
    const char finale = enCours_[i];
    const std::string parametres = enCours_.substr(2, i - 2);
    enCours_.erase(0, i + 1);
    if (finale < 0x40 || finale > 0x7E) return true;  // not a sequence after all: dropped
    if (finale == '~') {
        const std::string touche = ToucheTilde(std::atoi(parametres.c_str()));
        if (!touche.empty()) Emettre(touche);
        return true;
    }
    if (!parametres.empty() && parametres[0] == '<') return true;  // mouse report
    const std::string touche = ToucheFinale(finale);
    if (!touche.empty()) Emettre(touche);
    return true;
}

bool DecodeurTouches::Ss3() {
    size_t i = 2;
    while (i < enCours_.size() && enCours_[i] >= '0' && enCours_[i] <= '9')
        ++i;  // old modifier form
    if (i == enCours_.size()) return false;
    const char finale = enCours_[i];
    enCours_.erase(0, i + 1);
    if (finale == 'M') {
        Emettre(std::string(1, 13));  // keypad Enter
        return true;
    }
    const std::string touche = ToucheFinale(finale);
    if (!touche.empty()) Emettre(touche);
    return true;
}

bool DecodeurTouches::Utf8() {
    const int longueur = LongueurUtf8(static_cast<unsigned char>(enCours_[0]));
    if (longueur == 0) {
        enCours_.erase(0, 1);
        return true;
    }
    for (size_t k = 1; k < enCours_.size() && k < static_cast<size_t>(longueur); ++k) {
        const auto suite = static_cast<unsigned char>(enCours_[k]);
        if ((suite & 0xC0) != 0x80 || (k == 1 && !SecondOctetPermis(static_cast<unsigned char>(enCours_[0]), suite))) {
            enCours_.erase(0, k);  // broken letter: dropped, the byte that broke it kept
            return true;
        }
    }
    if (enCours_.size() < static_cast<size_t>(longueur)) return false;
    const std::string lettre = Cp437(enCours_.substr(0, static_cast<size_t>(longueur)));
    enCours_.erase(0, static_cast<size_t>(longueur));
    Emettre(lettre);
    return true;
}

}  // namespace plat

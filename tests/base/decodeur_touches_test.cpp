/*
 * Feeds raw terminal bytes to the key decoder and compares the keys it reports. Time is simulated:
 * Ecoule tells the decoder how many milliseconds went by, so nothing sleeps. The first test runs a
 * table of sequences with no time passing, and the others look at the 50 ms limit that separates a
 * lone Escape from the start of a sequence.
 */
#include "base/decodeur_touches.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/clavier.h"

namespace {

using plat::Scan;
using plat::ToucheEtendue;
using plat::ToucheFonction;

// Collects the decoded keys in order. The callback captures `this`, so the object must stay where
// it was built, and `touches` is declared first so that it exists before the decoder and outlives
// it.
struct Decodage {
    std::vector<std::string> touches;
    plat::DecodeurTouches decodeur{[this](const std::string& t) { touches.push_back(t); }};
    void Envoyer(const std::string& octets) {
        for (char c : octets)
            decodeur.Ajouter(c);
    }
};

// Spells out each key as decimal bytes, so that control characters are readable in a failure
// message: {"a", "B"} gives "[97 ][66 ]". The brackets keep one two-byte key distinct from two
// keys of one byte.
std::string Montrer(const std::vector<std::string>& touches) {
    std::string s;
    for (const auto& t : touches) {
        s += "[";
        // Unsigned, so that 0x82 prints as 130 even where char is signed.
        for (unsigned char c : t)
            s += std::to_string(c) + " ";
        s += "]";
    }
    return s;
}

struct Cas {
    const char* nom;
    std::string octets;
    std::vector<std::string> attendu;
};

TEST(DecodeurTouches, SequencesDesTerminaux) {
    const std::string esc = "\x1b";
    const std::vector<Cas> cas = {
        // F1-F4: xterm (SS3), xterm with modifiers, vt220/rxvt, Linux console.
        {"xterm F1", esc + "OP", {ToucheFonction(1)}},
        {"xterm F4", esc + "OS", {ToucheFonction(4)}},
        {"xterm Maj-F2", esc + "[1;2Q", {ToucheFonction(2)}},
        {"vt F1", esc + "[11~", {ToucheFonction(1)}},
        {"vt F5", esc + "[15~", {ToucheFonction(5)}},
        {"vt F6", esc + "[17~", {ToucheFonction(6)}},
        {"vt F8", esc + "[19~", {ToucheFonction(8)}},
        {"vt F10", esc + "[21~", {ToucheFonction(10)}},
        {"vt Ctrl-F10", esc + "[21;5~", {ToucheFonction(10)}},
        {"linux F1", esc + "[[A", {ToucheFonction(1)}},
        {"linux F5", esc + "[[E", {ToucheFonction(5)}},
        // Arrows, normal and application mode, with modifiers.
        {"haut", esc + "[A", {ToucheEtendue(Scan::Haut)}},
        {"bas SS3", esc + "OB", {ToucheEtendue(Scan::Bas)}},
        {"Ctrl-droite", esc + "[1;5C", {ToucheEtendue(Scan::Droite)}},
        {"gauche", esc + "[D", {ToucheEtendue(Scan::Gauche)}},
        // Editing keys in their several forms.
        {"origine xterm", esc + "[H", {ToucheEtendue(Scan::Origine)}},
        {"origine vt", esc + "[1~", {ToucheEtendue(Scan::Origine)}},
        {"origine rxvt", esc + "[7~", {ToucheEtendue(Scan::Origine)}},
        {"fin SS3", esc + "OF", {ToucheEtendue(Scan::Fin)}},
        {"fin vt", esc + "[4~", {ToucheEtendue(Scan::Fin)}},
        {"inser", esc + "[2~", {ToucheEtendue(Scan::Inser)}},
        {"suppr", esc + "[3~", {ToucheEtendue(Scan::Suppr)}},
        {"page haut", esc + "[5~", {ToucheEtendue(Scan::PageHaut)}},
        {"page bas", esc + "[6~", {ToucheEtendue(Scan::PageBas)}},
        // Ordinary keys as the PC gives them.
        {"lettres", "aB", {"a", "B"}},
        {"retour arriere 127", "\x7f", {"\x08"}},
        {"retour arriere 8", "\x08", {"\x08"}},
        {"entree CR", "\r", {"\r"}},
        {"entree LF", "\n", {"\r"}},
        {"entree pave", esc + "OM", {"\r"}},
        {"e accent aigu", "\xc3\xa9", {"\x82"}},
        {"a accent grave", "\xc3\xa0", {"\x85"}},
        // Sequences that name no key of ours give nothing, and what follows is intact.
        {"F12", esc + "[24~" + "x", {"x"}},
        {"souris", esc + "[<0;10;5M" + "y", {"y"}},
        // Escape then a key, and two Escapes, typed faster than the time-out.
        {"echap puis lettre", esc + "a", {plat::kToucheEchap, "a"}},
        {"deux echap puis F1", esc + esc + "OP", {plat::kToucheEchap, ToucheFonction(1)}},
        {"F1 puis F2", esc + "OP" + esc + "OQ", {ToucheFonction(1), ToucheFonction(2)}},
    };
    for (const Cas& c : cas) {
        // A new decoder for each case, so that a half-read sequence cannot spill into the next
        // one.
        Decodage d;
        d.Envoyer(c.octets);
        EXPECT_EQ(Montrer(d.touches), Montrer(c.attendu)) << c.nom;
        // Each sequence must be complete at its last byte, without the help of the time-out.
        EXPECT_FALSE(d.decodeur.EnAttente()) << c.nom;
    }
}

// The limit is exact: after 49 ms one millisecond remains and no key is out, and the 50th releases
// Escape.
TEST(DecodeurTouches, EchapSeulApresLeDelai) {
    Decodage d;
    d.Envoyer("\x1b");
    d.decodeur.Ecoule(49);
    EXPECT_TRUE(d.touches.empty()) << "49 ms: still possibly a sequence";
    EXPECT_EQ(d.decodeur.RestantMs(), 1);
    d.decodeur.Ecoule(1);
    EXPECT_EQ(Montrer(d.touches), Montrer({plat::kToucheEchap})) << "50 ms: a lone Escape";
    EXPECT_FALSE(d.decodeur.EnAttente());
}

// The pause of 49 ms falls inside the number 15, yet the two halves still join into F5.
TEST(DecodeurTouches, SequenceCoupeeEnDeuxLecturesResteUneTouche) {
    Decodage d;
    d.Envoyer("\x1b[1");
    d.decodeur.Ecoule(49);
    d.Envoyer("5~");
    EXPECT_EQ(Montrer(d.touches), Montrer({ToucheFonction(5)}));
}

// The two pauses add up to 80 ms, more than the limit, but the "O" between them restarts the
// count, so neither pause reaches 50 ms and the final "P" completes F1.
TEST(DecodeurTouches, UnOctetRecuRemetLeDelaiAZero) {
    Decodage d;
    d.Envoyer("\x1b");
    d.decodeur.Ecoule(40);
    d.Envoyer("O");
    d.decodeur.Ecoule(40);
    EXPECT_TRUE(d.touches.empty());
    d.Envoyer("P");
    EXPECT_EQ(Montrer(d.touches), Montrer({ToucheFonction(1)}));
}

// An unfinished sequence is not lost at the time-out: its bytes come out as separate keys.
TEST(DecodeurTouches, EchapSuiviDeCrochetApresLeDelaiDonneLesDeuxTouches) {
    Decodage d;
    d.Envoyer("\x1b[");
    d.decodeur.Ecoule(50);
    EXPECT_EQ(Montrer(d.touches), Montrer({plat::kToucheEchap, "["}));
}

// Unlike an unfinished escape sequence, the first half of a two-byte letter yields no key, and the
// "z" after it is read normally.
TEST(DecodeurTouches, LettreUtf8InterrompueEstAbandonnee) {
    Decodage d;
    d.Envoyer("\xc3");
    d.decodeur.Ecoule(50);
    d.Envoyer("z");
    EXPECT_EQ(Montrer(d.touches), Montrer({"z"}));
}

}  // namespace

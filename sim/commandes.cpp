/*
 * Turns a typed line into a Commande value, then carries that value out on the simulated machine.
 * LireCommande cuts the line into words, finds the verb in kVerbes and lets that verb's reader
 * check the arguments. A refusal is itself a Commande, of genre Invalide with a French reason, so
 * parsing never touches the machine and the error is reported only when Appliquer receives it.
 * Appliquer changes the machine or passes the request on, and pushes a RapportCommande for the
 * commands it completes itself.
 */
#include "sim/commandes.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "sim/machine.h"

namespace daisim {

namespace {

// Words separated by blanks; a word between double quotes may hold blanks, and "" is empty.
bool Decouper(std::string_view s, std::vector<std::string>& mots) {
    // A quote counts only at the start of a word: ab"c is one word with the quote kept, while "a"b
    // gives two words, a and b. An unclosed quote refuses the whole line.
    size_t i = 0;
    while (i < s.size()) {
        // The cast matters: isspace is undefined for negative values, which the bytes of accented
        // letters give where char is signed.
        if (std::isspace(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        std::string mot;
        if (s[i] == '"') {
            const size_t fin = s.find('"', i + 1);
            if (fin == std::string_view::npos) return false;
            mot = std::string(s.substr(i + 1, fin - i - 1));
            i = fin + 1;
        } else {
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
                mot.push_back(s[i++]);
        }
        mots.push_back(std::move(mot));
    }
    return true;
}

Commande Invalide(std::string erreur) {
    Commande c;
    c.genre = Commande::Genre::Invalide;
    c.erreur = std::move(erreur);
    return c;
}

// The number must fill the whole word: 12x, +5 and an empty word are refused. A minus sign is
// accepted, so callers check the range themselves.
bool Entier(const std::string& s, int& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

int Chiffre(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Adresse(const std::string& s, uint16_t& v) {
    // Bare hexadecimal digits: 0x400 is refused because reading stops at the x, and 10000 because
    // it does not fit in 16 bits.
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return !s.empty() && r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// Hex digits, two a byte, over the words from `premier`; "" when they are well formed.
std::string Hexa(const std::vector<std::string>& mots, size_t premier, std::vector<uint8_t>& octets) {
    // The words are joined before pairing, so blanks may fall anywhere: 1 23 4 gives 0x12 0x34. On
    // a bad digit, octets keeps the pairs already read; the callers drop the whole command then.
    std::string chiffres;
    for (size_t i = premier; i < mots.size(); ++i)
        chiffres += mots[i];
    if (chiffres.empty() || chiffres.size() % 2 != 0) return "deux chiffres par octet";
    for (size_t i = 0; i < chiffres.size(); i += 2) {
        const int h = Chiffre(chiffres[i]);
        const int l = Chiffre(chiffres[i + 1]);
        if (h < 0 || l < 0) return "chiffre hexadécimal invalide : " + chiffres.substr(i, 2);
        octets.push_back(static_cast<uint8_t>(h * 16 + l));
    }
    return {};
}

// One reader per verb: the words of the line (the verb first), the command or why it is refused.
using Mots = std::vector<std::string>;

Commande De(Commande::Genre genre) {
    Commande c;
    c.genre = genre;
    return c;
}

Commande LireSeul(const Mots& mots) {
    if (mots.size() != 1) return Invalide("usage : " + mots[0]);
    // The table sends only reset and quit here, so whatever is not reset is taken as quit.
    return De(mots[0] == "reset" ? Commande::Genre::Reset : Commande::Genre::Quit);
}

Commande LireLoad(const Mots& mots) {
    // The type's size is counted in bytes, so an accented letter in UTF-8 is refused.
    if (mots.size() < 3 || mots.size() > 4 || mots[1].size() != 1) {
        return Invalide("usage : load TYPE NOM [BLOCS] (TYPE : un caractère, NOM \"\" pour le suivant)");
    }
    Commande c = De(Commande::Genre::Load);
    c.chargement.type = mots[1];
    c.chargement.nom = mots[2];
    // Without a fourth word, blocs keeps the default of its type.
    if (mots.size() == 4 && (!Entier(mots[3], c.chargement.blocs) || c.chargement.blocs < 0)) {
        return Invalide("nombre de blocs invalide : " + mots[3]);
    }
    return c;
}

Commande LireSend(const Mots& mots) {
    Commande c = De(Commande::Genre::Send);
    if (const std::string e = Hexa(mots, 1, c.octets); !e.empty()) return Invalide("usage : send HEX... (" + e + ")");
    return c;
}

Commande LirePoke(const Mots& mots) {
    Commande c = De(Commande::Genre::Poke);
    if (mots.size() < 3 || !Adresse(mots[1], c.adresse))
        return Invalide("usage : poke ADR HEX... (ADR en hexadécimal)");
    if (const std::string e = Hexa(mots, 2, c.octets); !e.empty())
        return Invalide("usage : poke ADR HEX... (" + e + ")");
    // The sum is made in size_t and cannot wrap at 16 bits. One byte at FFFF reaches 0x10000 and
    // passes; two bytes there reach 0x10001 and are refused.
    if (c.adresse + c.octets.size() > 0x10000) return Invalide("poke au-delà de 0xFFFF");
    return c;
}

Commande LireSave(const Mots& mots) {
    if (mots.size() != 2) return Invalide("usage : save NOM");
    Commande c = De(Commande::Genre::Save);
    c.sauvegarde = {"save", mots[1], 0, 0, 0};
    return c;
}

Commande LireSavea(const Mots& mots) {
    static const std::pair<std::string_view, uint8_t> kGenres[] = {
        {"reel", kTableauReels}, {"entier", kTableauEntiers}, {"chaine", kTableauChaines}};
    // The search runs before the word count is checked, hence the size test inside it: savea alone
    // must not read mots[1].
    const auto genre = std::find_if(std::begin(kGenres), std::end(kGenres),
                                    [&](const auto& g) { return mots.size() > 1 && mots[1] == g.first; });
    uint16_t debut = 0, fin = 0;
    // The order of the tests matters: the count comes first, so the words indexed after it exist.
    // Equal addresses are accepted.
    if (mots.size() != 5 || genre == std::end(kGenres) || !Adresse(mots[2], debut) || !Adresse(mots[3], fin) ||
        fin < debut)
        return Invalide("usage : savea reel|entier|chaine ADR1 ADR2 NOM (en hexadécimal, ADR1 <= ADR2)");
    Commande c = De(Commande::Genre::Save);
    c.sauvegarde = {"savea", mots[4], debut, fin, genre->second};
    return c;
}

Commande LireW(const Mots& mots) {
    uint16_t debut = 0, fin = 0;
    if (mots.size() != 4 || !Adresse(mots[1], debut) || !Adresse(mots[2], fin) || fin < debut)
        return Invalide("usage : w ADR1 ADR2 NOM (en hexadécimal, ADR1 <= ADR2)");
    Commande c = De(Commande::Genre::Save);
    c.sauvegarde = {"w", mots[3], debut, fin, 0};
    return c;
}

Commande LireUnplug(const Mots& mots) {
    Commande c = De(Commande::Genre::Unplug);
    char* fin = nullptr;
    if (mots.size() == 2) c.secondes = std::strtod(mots[1].c_str(), &fin);
    // With a wrong word count fin is still null, so that test must come first. After strtod, fin
    // at the start of the word means no number was read, and anything left at fin means trailing
    // text: 2.5 passes, 2s does not.
    if (mots.size() != 2 || fin == mots[1].c_str() || *fin != '\0' || c.secondes < 0) {
        return Invalide("usage : unplug SECONDES");
    }
    return c;
}

// drop, overrun, garble: the rank of the byte they act on.
Commande LireRang(const Mots& mots) {
    // The last branch takes any verb other than drop and overrun, so a new row of kVerbes pointing
    // here would become a garble until it is given its own case.
    Commande c = De(mots[0] == "drop"      ? Commande::Genre::Drop
                    : mots[0] == "overrun" ? Commande::Genre::Overrun
                                           : Commande::Genre::Garble);
    if (mots.size() != 2 || !Entier(mots[1], c.rang) || c.rang < 1) {
        return Invalide("usage : " + mots[0] + " N (N >= 1)");
    }
    return c;
}

// A verb and its reader. Readers use mots[0] without checking, which holds because LireCommande
// returns before the search when there are no words.
struct Verbe {
    std::string_view mot;
    Commande (*lire)(const Mots&);
};
constexpr Verbe kVerbes[] = {
    {"reset", LireSeul},    {"quit", LireSeul}, {"load", LireLoad},    {"send", LireSend},
    {"poke", LirePoke},     {"save", LireSave}, {"savea", LireSavea},  {"w", LireW},
    {"unplug", LireUnplug}, {"drop", LireRang}, {"overrun", LireRang}, {"garble", LireRang},
};

}  // namespace

Commande LireCommande(std::string_view ligne) {
    std::vector<std::string> mots;
    if (!Decouper(ligne, mots)) return Invalide("guillemet non fermé");
    // A blank line is no error: it gives a default Commande.
    if (mots.empty()) return Commande{};
    // The comparison is exact, so RESET in capitals is an unknown command.
    for (const Verbe& v : kVerbes)
        if (v.mot == mots[0]) return v.lire(mots);
    return Invalide("commande inconnue : " + mots[0]);
}

void Appliquer(Machine& m, const Commande& c) {
    switch (c.genre) {
        case Commande::Genre::Reset:
            Reinitialiser(m);
            m.evenements.push_back(RapportCommande{"reset", true, "DAI réinitialisé"});
            return;
        // Load and save are only requested here, and no report is pushed at this point.
        case Commande::Genre::Load: DemanderChargement(m, c.chargement); return;
        case Commande::Genre::Save: DemanderSauvegarde(m, c.sauvegarde); return;
        case Commande::Genre::Poke:
            // LirePoke has already refused data running past 0xFFFF, so for its commands the cast
            // never wraps: two bytes at FFFE land in FFFE and FFFF.
            for (size_t i = 0; i < c.octets.size(); ++i)
                m.memoire[static_cast<uint16_t>(c.adresse + i)] = c.octets[i];
            m.evenements.push_back(
                RapportCommande{"poke", true, std::to_string(c.octets.size()) + " octet(s) écrit(s)"});
            return;
        case Commande::Genre::Send:
            // All the bytes are handed over at the same machine time, in the order typed.
            for (uint8_t o : c.octets)
                Emettre(m.ligne, o, m.maintenant);
            m.evenements.push_back(
                RapportCommande{"send", true, std::to_string(c.octets.size()) + " octet(s) envoyé(s)"});
            return;
        case Commande::Genre::Drop:
            // The rank is at least 1, as LireRang ensures, and so it is for the two injections
            // below.
            InjecterPerte(m.ligne, c.rang);
            m.evenements.push_back(RapportCommande{"drop", true, "octet " + std::to_string(c.rang) + " à venir perdu"});
            return;
        case Commande::Genre::Overrun:
            InjecterDebordement(m.ligne, c.rang);
            m.evenements.push_back(
                RapportCommande{"overrun", true, "octet " + std::to_string(c.rang) + " à venir marqué en débordement"});
            return;
        case Commande::Genre::Garble:
            InjecterFaussage(m.ligne, c.rang);
            m.evenements.push_back(
                RapportCommande{"garble", true, "octet " + std::to_string(c.rang) + " à émettre inversé"});
            return;
        // The typed verb is not kept in a refused command, so the report carries a question mark
        // and the reader's reason.
        case Commande::Genre::Invalide: m.evenements.push_back(RapportCommande{"?", false, c.erreur}); return;
        // These leave the machine untouched and push no report; unplug and quit take effect only
        // if the caller looks at the genre itself.
        case Commande::Genre::Vide:
        case Commande::Genre::Unplug:
        case Commande::Genre::Quit: return;
    }
}

}  // namespace daisim

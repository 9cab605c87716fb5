/*
 * Builds the JSON by joining strings. std::visit picks the overload of Rendu for the report's
 * type, and that overload assembles one object from helpers that return finished JSON values. The
 * choice of text helper matters: Chaine escapes and otherwise copies bytes as they are, while
 * Octets first converts them to UTF-8. No newline is added here; Publier does that.
 */
#include "sim/json.h"

#include <cstdio>

#include "sim/hex.h"

namespace daisim {

namespace {

// Our own texts are UTF-8 and pass unchanged; texts that came from the line go through Octets().
std::string Chaine(const std::string& s) {
    std::string r = "\"";
    // The bytes must be unsigned: as signed chars, UTF-8 bytes from 0x80 up would be negative,
    // pass the test below 0x20 and come out as escapes.
    for (unsigned char c : s) {
        switch (c) {
            case '"': r += "\\\""; break;
            case '\\': r += "\\\\"; break;
            case '\n': r += "\\n"; break;
            case '\r': r += "\\r"; break;
            case '\t': r += "\\t"; break;
            default:
                if (c < 0x20) {
                    char t[8];
                    std::snprintf(t, sizeof t, "\\u%04x", c);
                    r += t;
                } else {
                    r.push_back(static_cast<char>(c));
                }
        }
    }
    return r + "\"";
}

// A text that came from the line may hold any byte: each is taken as Latin-1, so the report
// stays valid UTF-8.
std::string Octets(const std::string& s) {
    std::string latin;
    for (unsigned char c : s) {
        if (c < 0x80) {
            latin.push_back(static_cast<char>(c));
        } else {
            // Two UTF-8 bytes: for 0xE9, 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
            latin.push_back(static_cast<char>(0xC0 | (c >> 6)));
            latin.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return Chaine(latin);
}

std::string Booleen(bool b) { return b ? "true" : "false"; }
// Negative means not known and gives null, which a script can tell from false.
std::string TroisEtats(int v) { return v < 0 ? "null" : Booleen(v != 0); }
std::string Nombre(long v) { return v < 0 ? "null" : std::to_string(v); }

std::string Ms(double ms) {
    if (ms < 0) return "null";
    char t[32];
    // The decimal separator follows the C locale, so the output is valid JSON only while the
    // numeric locale uses a point: 12.5 gives 12.500.
    std::snprintf(t, sizeof t, "%.3f", ms);
    return t;
}

// An empty list gives []. Values take four hex digits whatever the register's width, so a byte
// 0x5A reads 0x005A.
std::string Controles(const std::vector<Controle>& cs) {
    std::string r = "[";
    for (size_t i = 0; i < cs.size(); ++i) {
        const Controle& c = cs[i];
        if (i) r += ",";
        r += "{\"nom\":" + Chaine(c.nom) + ",\"attendu\":" + Chaine(Hex4(static_cast<uint16_t>(c.attendu))) +
             ",\"obtenu\":" + Chaine(Hex4(static_cast<uint16_t>(c.obtenu))) + ",\"ok\":" + Booleen(c.Ok()) + "}";
    }
    return r + "]";
}

// Evenement's every alternative needs an overload here, or the std::visit in EnJson does not
// compile. Keys, commas and quotes are written by hand, so a slip in a literal breaks the whole
// line for a parser.
struct Rendu {
    std::string operator()(const RapportLigne& l) const {
        return "{\"evenement\":\"ligne\",\"texte\":" + Octets(l.texte) + ",\"ok\":" + Booleen(l.ok) +
               ",\"erreur\":" + Chaine(l.erreur) + "}";
    }
    std::string operator()(const RapportBoot& b) const {
        return "{\"evenement\":\"boot\",\"verifie\":" + Booleen(b.verifie) + ",\"raison\":" + Chaine(b.raison) +
               ",\"origine\":" + Chaine(Hex4(b.origine)) + ",\"entree\":" + Chaine(Hex4(b.entree)) +
               ",\"controles\":" + Controles(b.controles) + ",\"ecart_min_frappe_ms\":" + Ms(b.ecartMinFrappeMs) +
               ",\"ecart_min_premier_etage_ms\":" + Ms(b.ecartMinPremierEtageMs) +
               ",\"caracteres_tapes\":" + std::to_string(b.caracteresTapes) +
               ",\"octets_premier_etage\":" + std::to_string(b.octetsPremierEtage) +
               ",\"debordements\":" + std::to_string(b.debordements) +
               ",\"controle_rendu\":" + Booleen(b.controleRendu) + ",\"emis\":" + Chaine(HexOctets(b.emis)) + "}";
    }
    std::string operator()(const RapportChargement& c) const {
        std::string blocs = "[";
        for (size_t i = 0; i < c.blocs.size(); ++i) {
            const RapportBloc& b = c.blocs[i];
            if (i) blocs += ",";
            // A negative length, checksum state, result or cycle count comes out as null, not as 0
            // or false. The result is otherwise a character code: 0x30 is written as the string
            // "0".
            blocs += "{\"numero\":" + std::to_string(b.numero) + ",\"reussi\":" + Booleen(b.reussi) +
                     ",\"a\":" + Chaine(Hex2(b.a)) + ",\"longueur\":" + std::to_string(b.octets.size()) +
                     ",\"octets\":" + Chaine(HexOctets(b.octets)) + ",\"recus\":" + Chaine(HexOctets(b.recus)) +
                     ",\"longueur_annoncee\":" + Nombre(b.longueurAnnoncee) +
                     ",\"checksum_longueur_ok\":" + TroisEtats(b.checksumLongueur) +
                     ",\"checksum_bloc_ok\":" + TroisEtats(b.checksumBloc) + ",\"rapide\":" + Booleen(b.rapide) +
                     ",\"resultat\":" +
                     (b.resultat < 0 ? std::string("null") : Chaine(std::string(1, static_cast<char>(b.resultat)))) +
                     ",\"octets_ligne\":" + std::to_string(b.octetsLigne) +
                     ",\"octets_ecrits\":" + std::to_string(b.octetsEcrits) +
                     ",\"cycles_decodage\":" + Nombre(b.cyclesDecodage) +
                     ",\"ecart_sondage_max_cycles\":" + std::to_string(b.ecartSondageMax) +
                     ",\"controles\":" + Controles(b.controles) + "}";
        }
        blocs += "]";
        // The type and name may hold any byte, hence Octets; the error text is already UTF-8, and
        // converting it again would spoil its accents.
        return "{\"evenement\":\"chargement\",\"type\":" + Octets(c.type) + ",\"nom\":" + Octets(c.nom) +
               ",\"reussi\":" + Booleen(c.reussi) + ",\"erreur\":" + Chaine(c.erreur) +
               ",\"requete\":" + Chaine(HexOctets(c.requete)) + ",\"controles\":" + Controles(c.controles) +
               ",\"blocs\":" + blocs + ",\"eot\":" + Booleen(c.eot) +
               ",\"debordements\":" + std::to_string(c.debordements) + ",\"duree_ms\":" + Ms(c.dureeMs) + "}";
    }
    std::string operator()(const RapportSauvegarde& s) const {
        // The bracket opened here is closed by the literal that follows blocs in the return, so
        // the two must change together. Blocks 41 and 42 43 give ["41","4243" at that point.
        std::string blocs = "[";
        for (size_t i = 0; i < s.blocs.size(); ++i)
            blocs += (i ? ",\"" : "\"") + HexOctets(s.blocs[i]) + "\"";
        return "{\"evenement\":\"sauvegarde\",\"commande\":" + Chaine(s.commande) + ",\"nom\":" + Octets(s.nom) +
               ",\"reussi\":" + Booleen(s.reussi) + ",\"erreur\":" + Chaine(s.erreur) + ",\"blocs\":" + blocs +
               "],\"resultats\":" + Octets(s.resultats) + ",\"ecran\":" + Octets(s.ecran) +
               ",\"controles\":" + Controles(s.controles) + ",\"duree_ms\":" + Ms(s.dureeMs) + "}";
    }
    std::string operator()(const RapportCommande& c) const {
        return "{\"evenement\":\"commande\",\"commande\":" + Chaine(c.commande) + ",\"ok\":" + Booleen(c.ok) +
               ",\"message\":" + Chaine(c.message) + "}";
    }
};

}  // namespace

std::string EnJson(const Evenement& e) { return std::visit(Rendu{}, e); }

}  // namespace daisim

/*
 * Renders a report as French text and folds text to a terminal's width. EnFrancais dispatches on
 * the report's type to an overload of Rendu, which builds the text from small helpers for
 * durations, plurals, names and failed checks. Further lines are added with a leading newline and
 * an indent, so a report ends without a newline. Replier works on finished text and knows nothing
 * of reports, except that it repeats a line's indent when it cuts it.
 */
#include "sim/resume.h"

#include <algorithm>

#include "sim/hex.h"
#include "sim/secondes.h"

namespace daisim {

namespace {

// The reports use -1 for a duration that was not measured, shown here as a dash. Otherwise one
// decimal is kept: 52.464 gives "52,5 ms".
std::string Ms(double ms) {
    if (ms < 0) return "—";
    return Decimal(ms, 1) + " ms";
}

// French keeps the singular for zero: "0 octet", "1 octet", "2 octets". Only words that take a
// plain "s" may be passed.
std::string Pluriel(size_t n, const std::string& mot) { return std::to_string(n) + " " + mot + (n > 1 ? "s" : ""); }

// Lists the failed checks only, each opening with its own newline, so the result can be appended
// directly to a sentence and adds nothing when every check matched.
std::string Echecs(const std::vector<Controle>& cs) {
    std::string r;
    for (const Controle& c : cs) {
        if (c.Ok()) continue;
        r += "\n    " + c.nom + " : attendu " + Hex4(static_cast<uint16_t>(c.attendu)) + ", trouvé " +
             Hex4(static_cast<uint16_t>(c.obtenu));
    }
    return r;
}

// What a LOAD name looks like on the screen: printable characters, the rest in hex.
std::string Nom(const std::string& nom) {
    if (nom.empty()) return "(suivant)";
    std::string r = "« ";
    // Read as unsigned, so that bytes from 0x80 up are compared by their true value and reach the
    // hex form where char is signed. An accented UTF-8 letter therefore shows as two escapes.
    for (unsigned char c : nom) {
        if (c >= 0x20 && c < 0x7F) {
            r.push_back(static_cast<char>(c));
        } else {
            r += "\\x" + HexOctets({c});
        }
    }
    return r + " »";
}

// The visitor for std::visit, which needs an overload for every alternative: a type added to
// Evenement does not compile until it has one here.
struct Rendu {
    std::string operator()(const RapportLigne& l) const {
        if (l.ok) return "Ligne exécutée : " + l.texte;
        return "Ligne refusée (" + l.erreur + ") : " + l.texte;
    }
    std::string operator()(const RapportBoot& b) const {
        std::string r = b.verifie ? "BOOT VÉRIFIÉ" : "BOOT NON VÉRIFIÉ";
        r += " : chargeur en " + Hex4(b.origine) + ", appelé en " + Hex4(b.entree);
        if (!b.verifie) r += "\n  Raison : " + b.raison + Echecs(b.controles);
        if (b.verifie) r += "\n  Vecteurs, mots 0x029B-0x02A3 et registres rendus : conformes.";
        r += "\n  Écart minimal entre caractères tapés : " + Ms(b.ecartMinFrappeMs) + " (" +
             Pluriel(b.caracteresTapes, "caractère") + ")";
        r += "\n  Écart minimal entre octets du premier étage : " + Ms(b.ecartMinPremierEtageMs) + " (" +
             Pluriel(b.octetsPremierEtage, "octet") + ")";
        r += "\n  Débordements : " + std::to_string(b.debordements);
        r += b.controleRendu ? " ; clavier rendu au DAI." : " ; le PC garde le contrôle.";
        return r;
    }
    std::string operator()(const RapportChargement& c) const {
        std::string r = (c.reussi ? "CHARGEMENT RÉUSSI" : "CHARGEMENT ÉCHOUÉ");
        r += " : type " + c.type + " " + Nom(c.nom);
        if (!c.erreur.empty()) r += "\n  " + c.erreur;
        r += Echecs(c.controles);
        for (const RapportBloc& b : c.blocs) {
            r += "\n  Bloc " + std::to_string(b.numero) + " : " +
                 (b.reussi ? "reçu, checksums bons" : "refusé, A = " + Hex2(b.a)) + ", " +
                 Pluriel(b.octets.size(), "octet") + Echecs(b.controles);
            // Only 0 means a wrong checksum; -1 means it was never received and must not be
            // reported as false.
            if (b.checksumLongueur == 0) r += " ; checksum de longueur faux à la réception";
            if (b.checksumBloc == 0) r += " ; checksum de bloc faux à la réception";
            if (b.rapide) {
                r += "\n    sur la ligne : " + Pluriel(static_cast<size_t>(b.octetsLigne), "octet") +
                     " ; écrits : " + Pluriel(static_cast<size_t>(b.octetsEcrits), "octet");
                // -1 means that no result byte was sent, so the figure is left out rather than
                // shown as a negative count.
                if (b.cyclesDecodage >= 0)
                    r += " ; jusqu'au résultat : " + std::to_string(b.cyclesDecodage) + " cycles";
                r += " ; plus long écart entre sondages de la ligne : " + std::to_string(b.ecartSondageMax) + " cycles";
            }
        }
        r += "\n  EOT : " + std::string(c.eot ? "envoyé" : "non envoyé") +
             " ; débordements : " + std::to_string(c.debordements) + " ; durée : " + Ms(c.dureeMs);
        return r;
    }
    std::string operator()(const RapportSauvegarde& s) const {
        std::string r = (s.reussi ? "SAUVEGARDE RÉUSSIE" : "SAUVEGARDE ÉCHOUÉE");
        r += " : " + s.commande + " " + Nom(s.nom);
        if (!s.erreur.empty()) r += "\n  " + s.erreur;
        if (!s.ecran.empty()) {
            std::string ecran = s.ecran;
            std::erase(ecran, '\r');  // the firmware's line breaks around the text
            r += "\n  Écran du DAI : " + ecran;
        }
        r += Echecs(s.controles);
        // Block 0 is the name, written by WOPEN without a result of its own: the PC's results
        // belong to the blocks after it, one each.
        for (size_t i = 0; i < s.blocs.size(); ++i) {
            r += "\n  Bloc " + std::to_string(i) + " : " + Pluriel(s.blocs[i].size(), "octet");
            if (i == 0) {
                r += " (le nom)";
                continue;
            }
            // Shifted by one: block 1 takes resultats[0]. With three blocks and a single result,
            // block 2 shows "aucun", which also keeps the index within the string.
            r += ", résultat du PC " +
                 (i - 1 < s.resultats.size() ? std::string(1, s.resultats[i - 1]) : std::string("aucun"));
        }
        return r + "\n  Durée : " + Ms(s.dureeMs);
    }
    std::string operator()(const RapportCommande& c) const { return (c.ok ? "" : "Commande refusée : ") + c.message; }
};

}  // namespace

std::string EnFrancais(const Evenement& e) { return std::visit(Rendu{}, e); }

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is two bytes, C3 A9, and
// counts once.
size_t Caracteres(const std::string& s) {
    size_t n = 0;
    for (const char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
}  // namespace

std::string Replier(const std::string& texte, int largeur) {
    if (largeur <= 0) return texte;
    const auto max = static_cast<size_t>(largeur);
    std::string sortie;
    size_t debut = 0;
    while (true) {
        // find gives npos, the largest size_t, when no newline is left, so min turns it into the
        // end of the text.
        const size_t fin = std::min(texte.find('\n', debut), texte.size());
        std::string reste = texte.substr(debut, fin - debut);
        // A continued line keeps the indent of the line it comes from.
        const size_t retrait = std::min(reste.find_first_not_of(' '), reste.size());
        while (Caracteres(reste) > max) {
            // The last blank that leaves at most `max` characters before it, else the first one.
            size_t coupe = std::string::npos, vus = 0;
            // vus is the number of characters before i. For "aaa bbb ccc" and a width of 7, the
            // blanks at 3 and 7 both qualify and the later one wins, giving "aaa bbb" then "ccc".
            for (size_t i = 0; i < reste.size() && vus <= max; ++i) {
                // A blank inside the indent is no place to cut: it would emit an empty line and
                // leave the rest as long as before, so the loop would never end.
                if (reste[i] == ' ' && i > retrait) coupe = i;
                vus += (static_cast<unsigned char>(reste[i]) & 0xC0) != 0x80;
            }
            // The first word alone is wider than the line: it stays whole and the cut falls at the
            // first blank after it.
            if (coupe == std::string::npos) coupe = reste.find(' ', retrait);
            if (coupe == std::string::npos) break;
            const size_t suite = reste.find_first_not_of(' ', coupe);
            // Only blanks follow the cut, so there is nothing to carry to a next line.
            if (suite == std::string::npos) break;
            // Drops the whole run of blanks around the cut, those before it here and those after
            // it through suite.
            const size_t garde = reste.find_last_not_of(' ', coupe) + 1;
            sortie += reste.substr(0, garde) + "\n";
            reste = std::string(retrait, ' ') + reste.substr(suite);
        }
        sortie += reste;
        if (fin == texte.size()) return sortie;
        sortie += "\n";
        debut = fin + 1;
    }
}

}  // namespace daisim

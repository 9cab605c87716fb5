/*
 * Renders each kind of report as French text for a person. EnFrancais hands the event to Rendu,
 * whose overload for that type builds a headline and then adds indented lines for errors,
 * mismatched checks and blocks. The small helpers above it format durations, counts, names and
 * checks in the same way for all of them. The text ends without a newline.
 */
#include "sim/resume.h"

#include "sim/hex.h"
#include "sim/secondes.h"

namespace daisim {

namespace {

std::string Ms(double ms) {
    // A negative duration marks a gap that was not measured, as when fewer than two characters
    // were typed.
    if (ms < 0) return "—";
    return Decimal(ms, 1) + " ms";
}

// French keeps the singular for zero: "0 octet", "1 octet", "2 octets".
std::string Pluriel(size_t n, const std::string& mot) { return std::to_string(n) + " " + mot + (n > 1 ? "s" : ""); }

// Lists only the checks that failed, each opening with its own newline, so the result can be
// appended to an unfinished line and adds nothing when all matched.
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
    // Taken as unsigned so that bytes from 0x80 up keep their value; an accented letter in UTF-8
    // shows as two escapes.
    for (unsigned char c : nom) {
        if (c >= 0x20 && c < 0x7F) {
            r.push_back(static_cast<char>(c));
        } else {
            r += "\\x" + HexOctets({c});
        }
    }
    return r + " »";
}

// std::visit needs an overload for every alternative of Evenement, so a new report type does not
// compile until it is handled here.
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
            // Compared with 0 and not merely tested, because -1 means the checksum was not
            // received and must not be shown as wrong.
            if (b.checksumLongueur == 0) r += " ; checksum de longueur faux à la réception";
            if (b.checksumBloc == 0) r += " ; checksum de bloc faux à la réception";
        }
        r += "\n  EOT : " + std::string(c.eot ? "envoyé" : "non envoyé") +
             " ; débordements : " + std::to_string(c.debordements) + " ; durée : " + Ms(c.dureeMs);
        return r;
    }
    std::string operator()(const RapportSauvegarde& s) const {
        std::string r = (s.reussi ? "SAUVEGARDE RÉUSSIE" : "SAUVEGARDE ÉCHOUÉE");
        r += " : " + s.commande + " " + Nom(s.nom);
        if (!s.erreur.empty()) r += "\n  " + s.erreur;
        r += Echecs(s.controles);
        for (size_t i = 0; i < s.blocs.size(); ++i) {
            // There can be fewer results than blocks when the PC stopped answering: with three
            // blocks and two results, block 2 shows "aucun". Numbering starts at 0 because the
            // name block comes first.
            r += "\n  Bloc " + std::to_string(i) + " : " + Pluriel(s.blocs[i].size(), "octet") + ", résultat du PC " +
                 (i < s.resultats.size() ? std::string(1, s.resultats[i]) : std::string("aucun"));
        }
        return r + "\n  Durée : " + Ms(s.dureeMs);
    }
    std::string operator()(const RapportCommande& c) const { return (c.ok ? "" : "Commande refusée : ") + c.message; }
};

}  // namespace

std::string EnFrancais(const Evenement& e) { return std::visit(Rendu{}, e); }

}  // namespace daisim

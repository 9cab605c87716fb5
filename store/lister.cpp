// List: the catalogue without the menu, in list order, as lines for a script or as JSON.
#include <cstdio>

#include "base/cp437.h"
#include "platform/fichier.h"
#include "store/depot.h"
#include "store/lecture_fichier.h"
#include "store/lecture_toc.h"

namespace depot {

namespace {

std::string Json(const std::string& texte) {
    std::string s = "\"";
    for (const char c : texte) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (u < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", u);
            s += code;
        } else {
            s += c;
        }
    }
    return s + "\"";
}

// One line per entry: a control character in a name (a line end among them) is shown as an
// escape, and so is the backslash that starts one, so that the line says the name exactly. The
// escapes are made on the stored code page 437 bytes, before code page 437's pictures for them.
std::string Ligne(const std::string& texte) {
    std::string s;
    for (const char c : texte) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            s += "\\\\";
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\r') {
            s += "\\r";
        } else if (c == '\t') {
            s += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", u);
            s += code;
        } else {
            s += c;
        }
    }
    return plat::Utf8De(s);
}

// The stored name in UTF-8 with its control characters as they are, for JSON to escape.
std::string NomExact(const std::string& cp437) {
    std::string s;
    for (const char c : cp437) {
        const auto u = static_cast<unsigned char>(c);
        s += (u < 0x20 || u == 0x7F) ? std::string(1, c) : plat::Utf8De(std::string_view(&c, 1));
    }
    return s;
}

}  // namespace

int Lister(bool json, std::ostream& out, std::ostream& err) {
    const Catalogue c = LireCatalogue();
    if (c.absent) {
        err << "Liste impossible : aucun catalogue TOC dans ce dossier ; tombril import FICHIER en crée un, tombril"
            << " rebuild le refait à partir des fichiers de données\n";
        return 1;
    }
    if (!c.erreur.empty()) {
        err << "Liste impossible : " << (c.endommage ? "catalogue endommagé : " : "") << c.erreur
            << (c.endommage ? std::string(" ; ") + cat::kConseilReparation : "") << "\n";
        return 1;
    }
    if (json) out << "[";
    bool premiere = true;
    for (const EntreeCatalogue& e : c.entrees) {
        const std::string donnees = NomDonnees(e.enreg.Index);
        const int64_t taille = TailleFichier(donnees);
        const std::string brut(e.enreg.NomFichier.data(), e.enreg.NomFichier.size());
        const std::string nom = brut.substr(0, brut.find_last_not_of(' ') + 1);
        if (json) {
            out << (premiere ? "\n" : ",\n") << "  {\"enregistrement\": " << e.numero
                << ", \"fichier\": " << Json(donnees) << ", \"type\": " << e.enreg.TypF
                << ", \"nom\": " << Json(NomExact(nom))
                << ", \"taille\": " << (taille < 0 ? std::string("null") : std::to_string(taille)) << "}";
        } else {
            out << e.numero << "\t" << donnees << "\t" << e.enreg.TypF << "\t" << Ligne(nom) << "\t"
                << (taille < 0 ? std::string("absent") : std::to_string(taille)) << "\n";
        }
        premiere = false;
    }
    if (json) out << (premiere ? "]\n" : "\n]\n");
    return 0;
}

}  // namespace depot

/*
 * Turns one line of JSON text into a tree of Json values by recursive descent. LireJson starts a
 * Lecteur at offset 0, and Valeur picks a branch from the first character after blanks, calling
 * itself for members and elements. The helpers share the cursor `i`, which moves forward as text
 * is consumed. A syntax error comes back as false through the recursion, with no exception and no
 * position.
 */
#include "tests/e2e/json_mini.h"

#include <cstdlib>

namespace e2e {

namespace {

// Static because operator[] hands out a reference to it: a chained lookup through a missing member
// keeps reading null, with empty strings and zeros.
const Json kNul;

struct Lecteur {
    const std::string& t;
    size_t i = 0;

    void Blancs() {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r'))
            ++i;
    }
    bool Mot(const char* m) {
        const std::string mot(m);
        // Near the end of the text, compare sees a shorter piece and reports a difference, so a
        // cut-off word fails and `i` stays put.
        if (t.compare(i, mot.size(), mot) != 0) return false;
        i += mot.size();
        return true;
    }
    bool Chaine(std::string& s) {
        if (t[i] != '"') return false;
        for (++i; i < t.size(); ++i) {
            char c = t[i];
            if (c == '"') {
                ++i;
                return true;
            }
            if (c != '\\') {
                s.push_back(c);
                continue;
            }
            if (++i >= t.size()) return false;
            switch (t[i]) {
                case 'n': s.push_back('\n'); break;
                case 'r': s.push_back('\r'); break;
                case 't': s.push_back('\t'); break;
                case 'u': {
                    if (i + 4 >= t.size()) return false;
                    const long code = std::strtol(t.substr(i + 1, 4).c_str(), nullptr, 16);
                    s.push_back(static_cast<char>(code));  // daisim escapes only control bytes
                    i += 4;
                    break;
                }
                default: s.push_back(t[i]);
            }
        }
        return false;
    }
    bool Valeur(Json& v) {
        Blancs();
        if (i >= t.size()) return false;
        const char c = t[i];
        if (c == '{') {
            v.genre = Json::Genre::Objet;
            ++i;
            Blancs();
            if (i < t.size() && t[i] == '}') return ++i, true;
            for (;;) {
                Blancs();
                std::string cle;
                if (!Chaine(cle)) return false;
                Blancs();
                if (i >= t.size() || t[i++] != ':') return false;
                Json membre;
                if (!Valeur(membre)) return false;
                // Both lists grow together, and only once the value has parsed, so an index found
                // in `cles` is valid in `valeurs`.
                v.cles.push_back(std::move(cle));
                v.valeurs.push_back(std::move(membre));
                Blancs();
                if (i < t.size() && t[i] == ',') {
                    ++i;
                    continue;
                }
                return i < t.size() && t[i++] == '}';
            }
        }
        if (c == '[') {
            v.genre = Json::Genre::Tableau;
            ++i;
            Blancs();
            if (i < t.size() && t[i] == ']') return ++i, true;
            for (;;) {
                Json e;
                if (!Valeur(e)) return false;
                v.elements.push_back(std::move(e));
                Blancs();
                if (i < t.size() && t[i] == ',') {
                    ++i;
                    continue;
                }
                return i < t.size() && t[i++] == ']';
            }
        }
        if (c == '"') {
            v.genre = Json::Genre::Chaine;
            return Chaine(v.s);
        }
        if (Mot("true")) return v.genre = Json::Genre::Booleen, v.b = true, true;
        if (Mot("false")) return v.genre = Json::Genre::Booleen, v.b = false, true;
        if (Mot("null")) return v.genre = Json::Genre::Nul, true;
        char* fin = nullptr;
        // strtod stops at the first character that is not part of the number: "40,80" gives 40 and
        // leaves `i` on the comma. No progress means the text is no value.
        v.n = std::strtod(t.c_str() + i, &fin);
        if (fin == t.c_str() + i) return false;
        v.genre = Json::Genre::Nombre;
        i = static_cast<size_t>(fin - t.c_str());
        return true;
    }
};

}  // namespace

const Json& Json::operator[](const std::string& cle) const {
    for (size_t i = 0; i < cles.size(); ++i) {
        // With duplicate names the first one wins.
        if (cles[i] == cle) return valeurs[i];
    }
    return kNul;
}

bool LireJson(const std::string& texte, Json& v) {
    Lecteur l{texte};
    // Valeur appends to `v`, so pass a fresh Json; after a failure it may be partly filled.
    if (!l.Valeur(v)) return false;
    l.Blancs();
    return l.i == texte.size();
}

}  // namespace e2e

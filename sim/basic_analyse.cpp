/*
 * Turns a typed line into a list of instructions by recursive descent over a single cursor.
 * Analyser separates the statements at colons, Instr picks the form from the leading keyword, and
 * Expr and Terme build the expression trees of the arguments. A false result stops the parse, and
 * the first message recorded in Lecteur is the one reported. A failed parse returns no
 * instructions, so the valid beginning of a bad line does not run.
 */
#include "sim/basic_analyse.h"

#include <cctype>
#include <optional>

namespace daisim {

namespace {

// No word here begins another one, so the order does not affect which is found. They match in
// capitals only.
const char* const kMotsCles[] = {"CALLM", "POKE", "PEEK", "NEXT", "WAIT", "FOR", "MEM", "TO"};

struct Lecteur {
    std::string_view s;
    // Must not pass s.size(): substr throws beyond it, while at the end itself it gives an empty
    // view that matches no keyword.
    size_t pos = 0;
    std::string erreur;

    void Blancs() {
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
    }
    bool Fin() {
        Blancs();
        return pos >= s.size();
    }
    bool Signe(char c) {
        Blancs();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // Keywords are recognised wherever they start, as the DAI's tokeniser does: "CALLM760" works.
    std::optional<std::string> MotCle() {
        // Looks without consuming: pos moves past blanks but stays on the keyword.
        Blancs();
        for (const char* mot : kMotsCles) {
            const std::string_view m(mot);
            if (s.substr(pos, m.size()) == m) return std::string(m);
        }
        return std::nullopt;
    }
    bool Mot(std::string_view mot) {
        Blancs();
        if (s.substr(pos, mot.size()) != mot) return false;
        pos += mot.size();
        return true;
    }
    std::optional<std::string> Variable() {
        Blancs();
        if (MotCle() || pos >= s.size() || !std::isupper(static_cast<unsigned char>(s[pos]))) {
            return std::nullopt;
        }
        const size_t debut = pos++;
        while (pos < s.size() && std::isalnum(static_cast<unsigned char>(s[pos])) && !MotCle())
            ++pos;
        return std::string(s.substr(debut, pos - debut));
    }
    bool Echec(const std::string& quoi) {
        // The first message wins because it comes from the innermost failure. For "PEEK()", Terme
        // records "expression attendue" and the later "PEEK(adresse) attendu" is ignored.
        // Returning false lets callers fail in one expression.
        if (erreur.empty()) erreur = quoi + " (colonne " + std::to_string(pos + 1) + ")";
        return false;
    }
};

bool Terme(Lecteur& l, Expression& e);

bool Expr(Lecteur& l, Expression& e) {
    if (!Terme(l, e)) return false;
    for (;;) {
        Expression::Genre op;
        if (l.Signe('+')) {
            op = Expression::Genre::Plus;
        } else if (l.Signe('-')) {
            op = Expression::Genre::Moins;
        } else {
            return true;
        }
        Expression droite;
        if (!Terme(l, droite)) return false;
        Expression somme;
        somme.genre = op;
        // The tree so far becomes the left operand, so 9-3-2 is (9-3)-2 = 4.
        somme.operandes = {std::move(e), std::move(droite)};
        e = std::move(somme);
    }
}

bool Nombre(Lecteur& l, Expression& e, int base) {
    const size_t debut = l.pos;
    long v = 0;
    while (l.pos < l.s.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(l.s[l.pos])));
        int chiffre;
        if (c >= '0' && c <= '9') {
            chiffre = c - '0';
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            chiffre = c - 'A' + 10;
        } else {
            break;
        }
        v = v * base + chiffre;
        // Tested after each digit, so v cannot overflow however long the number is. In base 16, 1F
        // gives 1, then 1*16 + 15 = 31.
        if (v > 0xFFFFFF) return l.Echec("nombre trop grand");
        ++l.pos;
    }
    if (l.pos == debut) return l.Echec("nombre attendu");
    e.genre = Expression::Genre::Nombre;
    e.valeur = v;
    return true;
}

bool Terme(Lecteur& l, Expression& e) {
    l.Blancs();
    if (l.pos >= l.s.size()) return l.Echec("expression attendue");
    const char c = l.s[l.pos];
    if (c == '#') {
        ++l.pos;
        return Nombre(l, e, 16);
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return Nombre(l, e, 10);
    if (l.Signe('(')) {
        if (!Expr(l, e)) return false;
        // Signe has not moved past a wrong character, so the column in the message points at it.
        return l.Signe(')') || l.Echec("')' attendue");
    }
    if (l.Mot("PEEK")) {
        Expression adresse;
        if (!l.Signe('(') || !Expr(l, adresse) || !l.Signe(')')) return l.Echec("PEEK(adresse) attendu");
        e.genre = Expression::Genre::Peek;
        e.operandes = {std::move(adresse)};
        return true;
    }
    if (auto nom = l.Variable()) {
        e.genre = Expression::Genre::Variable;
        e.nom = *nom;
        return true;
    }
    return l.Echec("expression attendue");
}

bool Arguments(Lecteur& l, Instruction& ins, size_t minimum, size_t maximum) {
    Expression e;
    if (!Expr(l, e)) return false;
    ins.args.push_back(std::move(e));
    // Stops at the maximum and leaves a further comma unread: POKE 1,2,3 is then refused by
    // Analyser, which expects a colon there.
    while (ins.args.size() < maximum && l.Signe(',')) {
        Expression suivante;
        if (!Expr(l, suivante)) return false;
        ins.args.push_back(std::move(suivante));
    }
    return ins.args.size() >= minimum || l.Echec("',' attendue");
}

bool Instr(Lecteur& l, Instruction& ins) {
    if (l.Mot("POKE")) {
        ins.genre = Instruction::Genre::Poke;
        return Arguments(l, ins, 2, 2);
    }
    if (l.Mot("CALLM")) {
        ins.genre = Instruction::Genre::Callm;
        return Arguments(l, ins, 1, 1);
    }
    if (l.Mot("WAIT")) {
        ins.genre = Instruction::Genre::WaitMem;
        if (!l.Mot("MEM")) return l.Echec("MEM attendu après WAIT");
        // The third argument may be left out; the run then takes it as 0.
        return Arguments(l, ins, 2, 3);
    }
    if (l.Mot("FOR")) {
        ins.genre = Instruction::Genre::For;
        auto nom = l.Variable();
        if (!nom) return l.Echec("variable attendue après FOR");
        ins.variable = *nom;
        Expression debut, fin;
        if (!l.Signe('=')) return l.Echec("'=' attendu");
        if (!Expr(l, debut)) return false;
        // Expr stops before TO without needing a blank, since neither a number nor a name can run
        // into it.
        if (!l.Mot("TO")) return l.Echec("TO attendu");
        if (!Expr(l, fin)) return false;
        ins.args = {std::move(debut), std::move(fin)};
        return true;
    }
    if (l.Mot("NEXT")) {
        ins.genre = Instruction::Genre::Next;
        // Without a name the variable stays empty, which the run takes as the innermost loop.
        if (auto nom = l.Variable()) ins.variable = *nom;
        return true;
    }
    return l.Echec("instruction inconnue");
}

}  // namespace

Analyse Analyser(std::string_view texte) {
    Lecteur l{texte, 0, {}};
    Analyse a;
    while (!l.Fin()) {
        // Empty statements are allowed, so leading, doubled and trailing colons pass, and an empty
        // line parses as a programme with nothing to do.
        if (l.Signe(':')) continue;
        Instruction ins;
        if (!Instr(l, ins)) {
            a.instructions.clear();
            a.erreur = l.erreur;
            return a;
        }
        a.instructions.push_back(std::move(ins));
        // Two statements need a colon between them: "FOR I=1 TO 3 NEXT" fails at NEXT. When the
        // colon is there, this test also consumes it.
        if (!l.Fin() && !l.Signe(':')) {
            l.Echec("':' attendu");
            a.instructions.clear();
            a.erreur = l.erreur;
            return a;
        }
    }
    a.ok = true;
    return a;
}

}  // namespace daisim

/*
 * Turns daisim's arguments into an Options struct or a French error text, and supplies the help
 * text. LireOptions hands the list to Lire, which asks Trouver for the table row behind an
 * argument, fetches and checks its value, then lets the row's ranger store it. Parsing stops at
 * the first error, but the options stored before it are still returned beside the text. The
 * per-byte allowance for loads is worked out last, because it depends on what the whole line gave.
 */
#include "sim/options.h"

#include <cstdlib>
#include <functional>
#include <set>

#include "sim/commandes.h"
#include "sim/secondes.h"

namespace daisim {

namespace {

// Accepts the text only when strtod consumed it to the end: "12" passes, "12x" stops at the x and
// fails. An empty text leaves fin at its start, which the first test catches.
bool Nombre(const std::string& texte, double& v) {
    char* fin = nullptr;
    v = std::strtod(texte.c_str(), &fin);
    return fin != texte.c_str() && *fin == '\0';
}

// The command line's rules, the same as kestran's and tombril's (written again here: daisim shares
// no code with them): a value comes as "--link X" or "--link=X" (an empty one is a missing one),
// a flag takes no "=", every option is given at most once (--help aside), and the errors are
// worded alike. A number lies within its bounds.
enum class Genre { Drapeau, Texte, Nombre };

// A row of the option table. The genre tells Lire whether to read a value and whether to convert
// it; ranger receives both the text and the number (0 for a text or a flag) and uses the one it
// needs.
struct Option {
    const char* nom;
    Genre genre;
    double minimum, maximum;                                           // a number's bounds
    std::function<void(Options&, const std::string&, double)> ranger;  // where it goes
};

// A maximum this high reads as "no upper bound" in messages: Bornes tests for it and leaves the
// figure out.
constexpr double kSansFin = 1e12;

// Built on the first call and kept until the program ends, so the pointers that Trouver returns
// into it stay valid.
const std::vector<Option>& Table() {
    static const std::vector<Option> table = {
        {"--help", Genre::Drapeau, 0, 0, [](Options& o, const std::string&, double) { o.aide = true; }},
        {"-h", Genre::Drapeau, 0, 0, [](Options& o, const std::string&, double) { o.aide = true; }},
        {"--json", Genre::Drapeau, 0, 0, [](Options& o, const std::string&, double) { o.json = true; }},
        {"--sans-cadence", Genre::Drapeau, 0, 0, [](Options& o, const std::string&, double) { o.sansCadence = true; }},
        {"--link", Genre::Texte, 0, 0, [](Options& o, const std::string& v, double) { o.lien = v; }},
        {"--journal", Genre::Texte, 0, 0, [](Options& o, const std::string& v, double) { o.journal = v; }},
        {"--cout-caractere", Genre::Nombre, 0, kSansFin,
         [](Options& o, const std::string&, double x) { o.parametres.coutCaractere = Ms(x); }},
        {"--cout-iteration", Genre::Nombre, 0, kSansFin,
         [](Options& o, const std::string&, double x) { o.parametres.coutIteration = Ms(x); }},
        {"--delai", Genre::Nombre, 0, kSansFin,
         [](Options& o, const std::string&, double x) {
             // The user types seconds and Ms takes milliseconds: 1.5 becomes 1500 ms, then
             // 1,500,000,000 ns.
             o.parametres.delai = Ms(x * 1000);
             // Makes LireOptions leave parOctetCharge as it is, so that a load's limit does not
             // grow with its bytes.
             o.delaiDonne = true;
         }},
        {"--latence", Genre::Nombre, 0, kSansFin, [](Options& o, const std::string&, double x) { o.latence = Ms(x); }},
        {"--interruptions", Genre::Nombre, 0, kSansFin,
         [](Options& o, const std::string&, double x) { o.parametres.interruption = static_cast<Ns>(x * 1000); }},
    };
    return table;
}

// Words the range for the error message: 0 to kSansFin gives "un nombre positif ou nul" rather
// than a figure of thirteen digits.
std::string Bornes(const Option& o) {
    if (o.maximum >= kSansFin) return o.minimum == 0 ? "un nombre positif ou nul" : "au moins " + Decimal(o.minimum, 0);
    return "de " + Decimal(o.minimum, 0) + " à " + Decimal(o.maximum, 0);
}

// The option that `a` names, with its value when it comes after "=".
const Option* Trouver(const std::string& a, std::string& valeur, bool& egal) {
    for (const Option& o : Table()) {
        const std::string nom = o.nom;
        // Recomputed for each row and false for a flag, so "--json=1" matches nothing and Lire
        // reports an unknown option. Comparing with the "=" included keeps a longer name from
        // matching a shorter one.
        egal = o.genre != Genre::Drapeau && a.rfind(nom + "=", 0) == 0;
        if (a != nom && !egal) continue;
        // Cuts after the first "=" only: "--link=a=b" gives "a=b". Without "=", valeur is left
        // untouched and Lire looks at the next argument.
        if (egal) valeur = a.substr(nom.size() + 1);
        return &o;
    }
    return nullptr;
}

// Returns the text of the first error, or an empty string once the whole list has been read.
std::string Lire(const std::vector<std::string>& arguments, Options& options) {
    std::set<std::string> vues;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        std::string valeur;
        bool egal = false;
        const Option* o = Trouver(a, valeur, egal);
        if (!o) return (a.rfind('-', 0) == 0 ? "option inconnue : " : "argument inattendu : ") + a;
        const std::string nom = o->nom;
        if (nom != "--help" && nom != "-h" && !vues.insert(nom).second)
            return "l'option " + nom + " est donnée deux fois";
        if (o->genre != Genre::Drapeau) {
            // The next argument is taken whatever it looks like, even one starting with a dash,
            // and i moves past it so that the loop does not read it again as an option.
            if (!egal && i + 1 < arguments.size()) valeur = arguments[++i];
            if (valeur.empty()) return "l'option " + nom + " attend une valeur";
        }
        double x = 0;
        // Nombre runs first: the bounds are compared only when x holds a converted value.
        if (o->genre == Genre::Nombre && (!Nombre(valeur, x) || x < o->minimum || x > o->maximum))
            return "valeur invalide pour " + nom + " : « " + valeur + " » (" + Bornes(*o) + ")";
        o->ranger(options, valeur, x);
    }
    return "";
}

}  // namespace

LectureOptions LireOptions(const std::vector<std::string>& arguments) {
    LectureOptions r;
    // Must come before the allowance below, since --latence and --delai may stand anywhere on the
    // line. Without either, a byte gets 2 × 1,041,666 + 1,000,000 = 3,083,332 ns, the 3 ms of the
    // help text; a latency of 16 ms adds 32 ms.
    r.erreur = Lire(arguments, r.options);
    // No --delai: a load's limit grows with its bytes, each worth its two characters on the line
    // (the PC's byte, the DAI's answer), the adapter's latency on each turn, and a millisecond.
    if (!r.options.delaiDonne)
        r.options.parametres.parOctetCharge = 2 * kDureeCaractere + 2 * r.options.latence + Ms(1);
    r.ok = r.erreur.empty();
    return r;
}

std::string TexteAide() {
    return "Usage : daisim [options]\n"
           "Simule un DAI au bout d'un pseudo-terminal ; la première ligne affichée est le chemin\n"
           "de l'autre bout, à donner à kestran --port.\n"
           "  --link CHEMIN          crée le lien symbolique CHEMIN vers ce bout (retiré à la fin)\n"
           "  --json                 résultats en JSON même sur un terminal\n"
           "  --journal FICHIER      ajoute aussi chaque résultat en JSON à FICHIER\n"
           "  --cout-caractere MS    temps du BASIC par caractère tapé (défaut 20)\n"
           "  --cout-iteration MS    temps du BASIC par tour de boucle FOR (défaut 40)\n"
           "  --delai SECONDES       limite de chaque commande et de chaque ligne (défaut 30 ; sans\n"
           "                         --delai, un chargement a en plus 3 ms par octet reçu)\n"
           "  --interruptions US     le processeur est pris US microsecondes toutes les 16 ms,\n"
           "                         comme par les interruptions du clavier et de l'horloge (défaut 0)\n"
           "  --latence MS           minuterie de latence d'un adaptateur USB-série vers le PC\n"
           "                         (défaut 0 ; 16 pour un FTDI réglé d'usine)\n"
           "  --sans-cadence         l'interface du DAI prend les octets aussi vite qu'ils viennent,\n"
           "                         comme un émulateur derrière un pty (défaut : 9600 bauds)\n"
           "  --version              affiche la version\n"
           "Commandes sur l'entrée standard, une par ligne :\n"
           "  " +
           std::string(kListeCommandes) +
           "\n"
           "  (NOM \"\" : le fichier suivant de ce type ; drop N : le N-ième octet reçu du PC est\n"
           "  perdu, comme par un débordement ; overrun N : il arrive avec le bit de débordement,\n"
           "  sans qu'aucun octet soit perdu)\n";
}

}  // namespace daisim

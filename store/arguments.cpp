/*
 * Parses the command line of the store's modes into a Commande, or gives a French error text.
 * AnalyserArguments picks the mode from the first word, then the import, listening and export
 * modes walk their arguments with LireOption and an option table of their own, while the other
 * modes only check what little they accept. Values go straight into the Commande as they are read,
 * so after a failure it may be partly filled. Checks that involve several arguments wait until the
 * walk is over.
 */
#include "store/arguments.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <set>

#include "base/cp437.h"
#include "catalogue/toc.h"
#include "platform/audio.h"

namespace depot {

namespace {

// The command line's rules, the same as kestran's and daisim's: a value comes as "--name X" or
// "--name=X" (an empty one is a missing one), a flag takes no "=", an option is given at most
// once (import's --name and --type once per file), and the errors are worded alike. A number
// lies within its bounds.
enum class Genre { Drapeau, Texte, Nombre };

// A row of a mode's option table. LireOption checks the value against genre and bounds before it
// calls ranger, so ranger can narrow the number without testing it again.
struct Option {
    const char* nom;
    Genre genre;
    long minimum, maximum;  // a number's bounds; a text's longest length in code page 437 (0: any)
    const char* bornes;     // the bounds, or the values a text may take, for the error
    // Where it goes: false when the text is no value of the option.
    std::function<bool(Commande&, FichierAImporter& suivant, const std::string&, long)> ranger;
};

// Matches the exact word only. An unknown one leaves canal unchanged and returns false, which
// LireOption turns into the "valeur invalide" message.
bool LireCanal(const std::string& texte, cassette::Canal& canal) {
    const std::pair<const char*, cassette::Canal> noms[] = {
        {"gauche", cassette::Canal::Gauche}, {"droit", cassette::Canal::Droit}, {"mix", cassette::Canal::Mix}};
    for (const auto& [nom, valeur] : noms) {
        if (texte != nom) continue;
        canal = valeur;
        return true;
    }
    return false;
}

using Cmd = Commande;
using Fic = FichierAImporter;

// --name and --type write into the file being prepared, the others into the command as a whole.
// The flags' lambdas return the assignment itself, whose value is true, so it both stores and
// accepts.
const std::vector<Option>& OptionsImport() {
    static const std::vector<Option> table = {
        // The DAI's name block, and tombril's own answers, hold at most 255 characters.
        {"--name", Genre::Texte, 0, cat::kLongueurNomMax, "",
         [](Cmd&, Fic& f, const std::string& v, long) { return f.nom = v, true; }},
        // The DAI asks for a type as one digit (its type byte is '0' to '9'): a larger number
        // would make an entry no LOAD can reach. No negative type either: verify takes one for
        // damage.
        {"--type", Genre::Nombre, 0, 9, "un chiffre de 0 à 9",
         [](Cmd&, Fic& f, const std::string&, long n) { return f.type = static_cast<int16_t>(n), true; }},
        {"--essai", Genre::Drapeau, 0, 0, "",
         [](Cmd& c, Fic&, const std::string&, long) { return c.import.essai = true; }},
        {"--analyse", Genre::Drapeau, 0, 0, "",
         [](Cmd& c, Fic&, const std::string&, long) { return c.import.analyse = true; }},
        {"--accepter-douteux", Genre::Drapeau, 0, 0, "",
         [](Cmd& c, Fic&, const std::string&, long) { return c.import.accepterDouteux = true; }},
        {"--canal", Genre::Texte, 0, 0, "gauche, droit ou mix",
         [](Cmd& c, Fic&, const std::string& v, long) { return LireCanal(v, c.import.canal); }},
    };
    return table;
}

// None of these rows touches the FichierAImporter argument: it is there because the tables share
// one ranger signature.
const std::vector<Option>& OptionsEcoute() {
    static const std::vector<Option> table = {
        {"--accepter-douteux", Genre::Drapeau, 0, 0, "",
         [](Cmd& c, Fic&, const std::string&, long) { return c.ecoute.accepterDouteux = true; }},
        {"--frequence", Genre::Nombre, 8000, 192000, "de 8000 à 192000 Hz",
         [](Cmd& c, Fic&, const std::string&, long n) { return c.ecoute.frequence = static_cast<int>(n), true; }},
        {"--peripherique", Genre::Texte, 0, 0, "",
         [](Cmd& c, Fic&, const std::string& v, long) { return c.ecoute.peripherique = v, true; }},
    };
    return table;
}

// --inverse and --frequence are accepted here on their own; AnalyserExport checks afterwards that
// they came with --wav.
const std::vector<Option>& OptionsExportation() {
    static const std::vector<Option> table = {
        {"--wav", Genre::Drapeau, 0, 0, "",
         [](Cmd& c, Fic&, const std::string&, long) { return c.exportation.wav = true; }},
        {"--inverse", Genre::Drapeau, 0, 0, "",
         [](Cmd& c, Fic&, const std::string&, long) { return c.exportation.inverse = true; }},
        {"--frequence", Genre::Nombre, 8000, 192000, "de 8000 à 192000 Hz",
         [](Cmd& c, Fic&, const std::string&, long n) { return c.exportation.frequence = static_cast<int>(n), true; }},
    };
    return table;
}

// The whole text must be a decimal integer. from_chars takes no leading blank and no "+", reports
// an empty or overflowing text through ec, and stops at the x of "12x", so that p differs from
// fin. "-1" does convert, and is left to the bounds.
bool Entier(const std::string& texte, long& n) {
    const char* fin = texte.data() + texte.size();
    auto [p, ec] = std::from_chars(texte.data(), fin, n);
    return ec == std::errc() && p == fin;
}

// Reads the option at `args[i]` when it is one of `table`: true when it was, with `erreur` set
// when it was wrong. `vues` holds the options given so far.
bool LireOption(const std::vector<Option>& table, const std::vector<std::string>& args, size_t& i, Commande& cmd,
                FichierAImporter& suivant, std::set<std::string>& vues, std::string& erreur) {
    const std::string& a = args[i];
    for (const Option& o : table) {
        const std::string nom = o.nom;
        // Stays false for a flag, so "--essai=1" matches no row and the caller reports it as an
        // unknown option.
        const bool egal = o.genre != Genre::Drapeau && a.rfind(nom + "=", 0) == 0;
        if (a != nom && !egal) continue;
        if (!vues.insert(nom).second) {
            erreur = "l'option " + nom + " est donnée deux fois";
            return true;
        }
        std::string valeur = egal ? a.substr(nom.size() + 1) : "";
        // Takes the next argument whatever it is, even one starting with a dash, and advances the
        // caller's index so that its loop resumes after the value.
        if (o.genre != Genre::Drapeau && !egal && i + 1 < args.size()) valeur = args[++i];
        if (o.genre != Genre::Drapeau && valeur.empty()) {
            erreur = "l'option " + nom + " attend une valeur";
            return true;
        }
        // The length is counted after conversion to code page 437, not in the bytes typed: an "é"
        // takes two bytes in UTF-8 but one there. A maximum of 0 skips the test.
        if (o.genre == Genre::Texte && o.maximum > 0 && plat::Cp437(valeur).size() > static_cast<size_t>(o.maximum)) {
            erreur = "valeur trop longue pour " + nom + " : " + std::to_string(plat::Cp437(valeur).size()) +
                     " caractères (au plus " + std::to_string(o.maximum) + ")";
            return true;
        }
        long n = 0;
        // The order matters: n is compared with the bounds only once Entier has filled it.
        const bool horsBornes = o.genre == Genre::Nombre && (!Entier(valeur, n) || n < o.minimum || n > o.maximum);
        // ranger runs only when the bounds hold, and its refusal (an unknown --canal, for
        // instance) shares the message, with bornes naming the values allowed.
        if (horsBornes || !o.ranger(cmd, suivant, valeur, n))
            erreur = "valeur invalide pour " + nom + " : « " + valeur + " » (" + o.bornes + ")";
        return true;
    }
    // No row matched: i, vues and erreur are as they were, and the caller decides whether the
    // argument is a file or an unknown option.
    return false;
}

bool AnalyserEcoute(const std::vector<std::string>& args, Commande& cmd, std::string& erreur) {
    std::set<std::string> vues;
    // Needed only to call LireOption; no option of this mode writes to it.
    FichierAImporter inutile;
    for (size_t i = 1; i < args.size(); ++i) {
        if (LireOption(OptionsEcoute(), args, i, cmd, inutile, vues, erreur)) {
            if (!erreur.empty()) return false;
        } else {
            // A lone "-" counts as a file name, hence the size test, and gets the message about
            // files.
            erreur = args[i].size() > 1 && args[i][0] == '-'
                         ? "option inconnue : " + args[i]
                         : args[0] + " ne prend pas de fichier : « " + args[i] + " »";
            return false;
        }
    }
    return true;
}

bool AnalyserExport(const std::vector<std::string>& args, Commande& cmd, std::string& erreur) {
    std::vector<std::string> positionnels;
    std::set<std::string> vues;
    FichierAImporter inutile;
    bool finOptions = false;
    for (size_t i = 1; i < args.size(); ++i) {
        // The first "--" ends the options and is itself dropped; a later one is an ordinary
        // argument.
        if (!finOptions && args[i] == "--") {
            // LireOption has to come before the general test for a dash, which would otherwise
            // refuse the known options too. A true result covers a wrong option as well, so erreur
            // must be looked at.
            finOptions = true;
        } else if (!finOptions && LireOption(OptionsExportation(), args, i, cmd, inutile, vues, erreur)) {
            if (!erreur.empty()) return false;
        } else if (!finOptions && args[i].size() > 1 && args[i][0] == '-') {
            erreur = "option inconnue : " + args[i];
            return false;
        } else {
            positionnels.push_back(args[i]);
        }
    }
    if (positionnels.size() != 2) {
        erreur = "export attend un numéro d'enregistrement ou un nom, puis le fichier à écrire";
        return false;
    }
    // Tested after the loop because options come in any order: "--inverse" may precede "--wav".
    if (!cmd.exportation.wav && (cmd.exportation.inverse || cmd.exportation.frequence != OptionsExport{}.frequence)) {
        erreur = "--frequence et --inverse ne valent qu'avec --wav";
        return false;
    }
    if (cmd.exportation.wav && positionnels[1] == "-") {
        erreur = "--wav écrit un fichier son : « - » (la sortie standard) n'y vaut pas";
        return false;
    }
    // Only the yes or no of FormatPourNom matters here; the format found is discarded. Without
    // --wav the output name is not examined.
    if (plat::FormatSon format; cmd.exportation.wav && !plat::FormatPourNom(positionnels[1], format)) {
        erreur = "--wav écrit " KESTRAN_FORMATS_ECRITS " : pas le format que nomme « " + positionnels[1] + " »";
        return false;
    }
    cmd.designation = positionnels[0];
    cmd.sortie = positionnels[1];
    return true;
}

bool AnalyserImport(const std::vector<std::string>& args, Commande& cmd, std::string& erreur) {
    // Gathers the --name and --type that precede a file, then is copied into the list with its
    // path. In "import --name A --type 1 x y", x gets both and y gets neither.
    FichierAImporter suivant;
    std::set<std::string> vues;
    bool finOptions = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (!finOptions && args[i] == "--") {
            finOptions = true;
        } else if (!finOptions && LireOption(OptionsImport(), args, i, cmd, suivant, vues, erreur)) {
            if (!erreur.empty()) return false;
        } else if (!finOptions && args[i].size() > 1 && args[i][0] == '-') {
            erreur = "option inconnue : " + args[i];
            return false;
        } else {
            suivant.chemin = args[i];
            cmd.fichiers.push_back(suivant);
            // Without this reset the next file would inherit the name and type of this one.
            suivant = {};
            // The next file may have a name and a type of its own.
            vues.erase("--name");
            vues.erase("--type");
        }
    }
    // A name or type still waiting has no file after it. Tested before the empty list, so "import
    // --name A" gets this more precise message.
    if (suivant.nom || suivant.type) {
        erreur = "--name et --type s'appliquent au fichier qui les suit : il en manque un";
        return false;
    }
    if (cmd.fichiers.empty()) {
        erreur = "aucun fichier à importer";
        return false;
    }
    return true;
}

}  // namespace

// Must stay in step with the branches of AnalyserArguments: a word accepted here without a branch
// there would be parsed as an export.
bool EstModeDepot(const std::string& mot) {
    return mot == "import" || mot == "verify" || mot == "export" || mot == "rebuild" || mot == "reconstruire" ||
           mot == "list" || mot == "ecouter" || mot == "listen";
}

bool AnalyserArguments(const std::vector<std::string>& args, Commande& cmd, std::string& erreur) {
    cmd = {};
    // The parsers take a non-empty erreur after LireOption for a failure, so a text left from an
    // earlier call would make a correct option fail.
    erreur.clear();
    if (args.empty() || !EstModeDepot(args[0])) {
        erreur = "mode inconnu";
        return false;
    }
    // Help is sought before parsing, so it wins over mistakes elsewhere on the line, but only
    // ahead of "--": after it, "--help" is a file name. When there is no "--", fin is the end of
    // the list.
    const auto fin = std::find(args.begin(), args.end(), "--");
    if (std::find(args.begin(), fin, "--help") != fin || std::find(args.begin(), fin, "-h") != fin) {
        cmd.mode = Mode::Aide;
        return true;
    }
    if (args[0] == "import") {
        cmd.mode = Mode::Importer;
        return AnalyserImport(args, cmd, erreur);
    }
    if (args[0] == "ecouter" || args[0] == "listen") {
        cmd.mode = Mode::Ecouter;
        return AnalyserEcoute(args, cmd, erreur);
    }
    if (args[0] == "verify") {
        cmd.mode = Mode::Verifier;
        // A size of 1 means the mode word alone.
        if (args.size() == 1) return true;
        erreur = "verify ne prend pas d'argument";
        return false;
    }
    if (args[0] == "rebuild" || args[0] == "reconstruire") {
        cmd.mode = Mode::Reconstruire;
        if (args.size() == 1) return true;
        // Quotes args[0] so that the message uses whichever of the two names was typed.
        erreur = args[0] + " ne prend pas d'argument";
        return false;
    }
    if (args[0] == "list") {
        cmd.mode = Mode::Lister;
        if (args.size() == 1) return true;
        if (args.size() == 2 && args[1] == "--json") {
            cmd.json = true;
            return true;
        }
        erreur = "list ne prend que l'option --json";
        return false;
    }
    // Of the words EstModeDepot accepts, only "export" gets this far.
    cmd.mode = Mode::Exporter;
    return AnalyserExport(args, cmd, erreur);
}

}  // namespace depot

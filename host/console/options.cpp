/*
 * Turns the command line into an OptionsKestran plus an error text, and builds the help.
 * LireOptions runs two passes: Lire matches each argument against kOptions through Trouver, stores
 * its value and records its name in `vues`; Combinaisons then judges the recorded names together.
 * Both report by returning a message, empty when all is well, and the first message stops the
 * work. The options may be partly filled when there is an error, so a caller must look at `erreur`
 * first, as main does.
 */
#include "host/console/options.h"

#include <set>

#include "base/cp437.h"

// The lines of the help that name ports and their checks, as each system names them.
#ifdef _WIN32
#define AIDE_PORT_ET_DIAGNOSTIC                                                                             \
    "  --port PÉRIPHÉRIQUE  le port COM relié au DAI, par exemple COM3 ou \\\\.\\COM12 (par défaut\n"   \
    "                       KESTRAN_PORT, sinon le premier port COM présent, sinon COM1)\n"                \
    "  --list-ports         liste les ports COM de cette machine et leurs adaptateurs, puis s'arrête\n"    \
    "  --diagnostic         vérifie le port (présence, ouverture en 9600 8N1, autre programme, latence\n" \
    "                       de l'adaptateur FTDI) et dit quoi faire pour chaque problème, puis s'arrête\n"
#else
// Expands to bare string literals that the compiler joins with their neighbours in UsageKestran,
// so it takes no comma or semicolon and its last line must end with a newline.
#define AIDE_PORT_ET_DIAGNOSTIC                                                                                \
    "  --port PÉRIPHÉRIQUE  le port série relié au DAI (par défaut KESTRAN_PORT, sinon /dev/ttyS1, le\n"  \
    "                       COM2 du PC, ou le seul adaptateur USB-série branché quand /dev/ttyS1 manque ;\n" \
    "                       par exemple /dev/ttyUSB0 pour un adaptateur USB)\n"                                \
    "  --list-ports         liste les ports série de cette machine (pilote, fabricant, produit, numéro\n"    \
    "                       de série, nom stable), puis s'arrête\n"                                          \
    "  --diagnostic         vérifie le port (droits, verrou, pilote, ModemManager, brltty, DTR/RTS,\n"        \
    "                       latence) et dit quoi faire pour chaque problème, puis s'arrête\n"
#endif

namespace con {

namespace {

// The command line's rules, the same in tombril and daisim: a value comes as "--port X" or
// "--port=X" (an empty one is a missing one), a flag takes no "=", every option is given at
// most once (--help aside), and the errors are worded alike.
enum class Genre { Drapeau, Texte };

// Exactly one of the two member pointers is set, the one that `genre` calls for: Lire follows it
// without a null test.
struct Option {
    const char* nom;
    Genre genre;
    bool OptionsKestran::*drapeau;       // where a flag goes
    std::string OptionsKestran::*texte;  // where a value goes
};

// The names recorded in `vues` come from here, so a name changed in this table must change in
// Combinaisons and LireOptions too.
const Option kOptions[] = {
    {"--help", Genre::Drapeau, &OptionsKestran::aide, nullptr},
    {"-h", Genre::Drapeau, &OptionsKestran::aide, nullptr},
    {"--list-ports", Genre::Drapeau, &OptionsKestran::listerPorts, nullptr},
    {"--rapide", Genre::Drapeau, &OptionsKestran::rapide, nullptr},
    {"--sans-compression", Genre::Drapeau, &OptionsKestran::sansCompression, nullptr},
    {"--diagnostic", Genre::Drapeau, &OptionsKestran::diagnostic, nullptr},
    {"--boucle", Genre::Drapeau, &OptionsKestran::boucle, nullptr},
    {"--port", Genre::Texte, nullptr, &OptionsKestran::port},
    {"--trace", Genre::Texte, nullptr, &OptionsKestran::trace},
};

// The option that `a` names, with its value when it comes after "=".
const Option* Trouver(const std::string& a, std::string& valeur, bool& egal) {
    for (const Option& o : kOptions) {
        const std::string nom = o.nom;
        // A prefix test that includes the "=", so "--ports=X" is not taken for "--port". For a
        // flag it stays false, and "--rapide=1" ends as an unknown option.
        egal = o.genre == Genre::Texte && a.rfind(nom + "=", 0) == 0;
        if (a != nom && !egal) continue;
        // Cuts at the "=" after the name only: "--trace=a=b" gives "a=b", and "--port=" gives an
        // empty value that Lire refuses.
        if (egal) valeur = a.substr(nom.size() + 1);
        return &o;
    }
    return nullptr;
}

// Stops at the first error and returns its text, or "" once every argument is read. Options met
// before the error keep what was stored.
std::string Lire(const std::vector<std::string>& arguments, OptionsKestran& options, std::set<std::string>& vues) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        std::string valeur;
        bool egal = false;
        const Option* o = Trouver(a, valeur, egal);
        if (!o) return (a.rfind('-', 0) == 0 ? "option inconnue : " : "argument inattendu : ") + a;
        if (o->genre == Genre::Drapeau) {
            options.*o->drapeau = true;
        } else {
            // The next argument is taken as the value whatever it looks like, even with a leading
            // dash; advancing `i` keeps it from being read again as an option.
            if (!egal && i + 1 < arguments.size()) valeur = arguments[++i];
            // Catches "--port" as the last argument, "--port=" and an explicitly empty argument
            // alike.
            if (valeur.empty()) return "l'option " + std::string(o->nom) + " attend une valeur";
            options.*o->texte = valeur;
        }
        // The help is recognised by its member, not its name, so "-h" and "--help" may be repeated
        // or mixed and neither enters `vues`. For the others, insert gives false in `second` when
        // the name was already there.
        if (o->drapeau != &OptionsKestran::aide && !vues.insert(o->nom).second)
            return "l'option " + std::string(o->nom) + " est donnée deux fois";
    }
    return "";
}

// Options that would have no effect beside another are refused, not silently ignored.
std::string Combinaisons(const OptionsKestran& o, const std::set<std::string>& vues) {
    // Help overrides any clash between options, but an error found by Lire is still reported,
    // since this function is then not called.
    if (o.aide) return "";
    for (const char* seule : {"--list-ports", "--diagnostic"}) {
        if (!vues.count(seule)) continue;
        for (const char* autre :
             {"--list-ports", "--diagnostic", "--port", "--trace", "--rapide", "--sans-compression"}) {
            // The one pair allowed: a diagnostic may name its port, while "--list-ports --port X"
            // is refused.
            const bool permise = std::string(seule) == "--diagnostic" && std::string(autre) == "--port";
            if (std::string(autre) != seule && !permise && vues.count(autre))
                return std::string(seule) + " ne se combine pas avec " + autre;
        }
    }
    // Only the fast loader's blocks are ever compressed.
    if (vues.count("--sans-compression") && !o.rapide) return "--sans-compression ne sert qu'avec --rapide";
    return "";
}

}  // namespace

LectureOptions LireOptions(const std::vector<std::string>& arguments) {
    LectureOptions lu;
    std::set<std::string> vues;
    std::string erreur = Lire(arguments, lu.options, vues);
    // --boucle is a diagnostic of its own.
    if (lu.options.boucle) {
        // Recording the name as well makes the rules for --diagnostic apply: "--list-ports
        // --boucle" is refused as a clash with --diagnostic. Done after Lire, so "--diagnostic
        // --boucle" does not count as given twice.
        lu.options.diagnostic = true;
        vues.insert("--diagnostic");
    }
    if (erreur.empty()) erreur = Combinaisons(lu.options, vues);
    // Converted once here, as the messages above are built from plain source literals and raw
    // arguments.
    lu.erreur = plat::Cp437(erreur);
    // Tells a port given by the user from one left unset: main calls ChoisirPort only when this is
    // false.
    lu.options.portDonne = vues.count("--port") > 0;
    return lu;
}

std::string UsageKestran() {
    return plat::Cp437(
        "Usage : kestran [--port PÉRIPHÉRIQUE] [--trace FICHIER] [--rapide [--sans-compression]]\n"
        "        kestran --list-ports\n"
        "        kestran --diagnostic [--boucle] [--port PÉRIPHÉRIQUE]\n"
        "Hôte de démarrage et serveur de fichiers du DAI, par la liaison série (9600 bauds, "
        "8N1).\n" AIDE_PORT_ET_DIAGNOSTIC
        "  --boucle             avec --diagnostic : mesure les allers-retours par un fil reliant TX à RX\n"
        "  --trace FICHIER      ajoute à FICHIER une ligne par octet échangé avec le DAI : temps en ms\n"
        "                       depuis le début, sens, valeur hexadécimale et signification (ENQ, ACK,\n"
        "                       SO, SI, LOAD, RBLK, EOT...), à joindre à un rapport d'erreur\n"
        "  --rapide             b, B et a (F5-F7) envoient le chargeur rapide : chaque bloc passe d'un\n"
        "                       seul trait, sans ACK par octet (adaptateurs USB, gros programmes) ;\n"
        "                       un bloc qui se compresse passe compressé, le DAI le décompresse\n"
        "  --sans-compression   avec --rapide : chaque bloc passe tel quel, pour comparer\n"
        "  --help               affiche cette aide\n"
        "  --version            affiche la version\n"
        "Le programme travaille dans le dossier courant (FICDAI.TXT, TOC et les fichiers de données).\n"
        "Échap au menu termine le programme. Si la liaison est perdue (adaptateur débranché), le\n"
        "programme attend que le même périphérique revienne, puis reprend ; Échap pendant cette\n"
        "attente le termine.");
}

}  // namespace con

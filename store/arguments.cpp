#include "store/arguments.h"

#include <algorithm>
#include <charconv>

#include "base/cp437.h"
#include "catalogue/toc.h"
#include "platform/audio.h"

namespace depot {

namespace {

bool LireType(const std::string& texte, int16_t& type) {
    int valeur = 0;
    const char* fin = texte.data() + texte.size();
    auto [p, ec] = std::from_chars(texte.data(), fin, valeur);
    if (ec != std::errc() || p != fin || valeur < INT16_MIN || valeur > INT16_MAX) return false;
    type = static_cast<int16_t>(valeur);
    return true;
}

// "--name X" or "--name=X": true when `args[i]` is the option, with its value in `valeur`.
bool Option(const std::vector<std::string>& args, size_t& i, const std::string& nom, std::string& valeur,
            std::string& erreur) {
    const std::string& a = args[i];
    if (a.rfind(nom + "=", 0) == 0) {
        valeur = a.substr(nom.size() + 1);
        return true;
    }
    if (a != nom) return false;
    if (i + 1 >= args.size()) {
        erreur = "l'option " + nom + " attend une valeur";
        return true;
    }
    valeur = args[++i];
    return true;
}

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

bool LireFrequence(const std::string& valeur, int& frequence, std::string& erreur) {
    int hz = 0;
    const char* fin = valeur.data() + valeur.size();
    auto [p, ec] = std::from_chars(valeur.data(), fin, hz);
    if (ec != std::errc() || p != fin || hz < 8000 || hz > 192000) {
        erreur = "fréquence invalide : « " + valeur + " » (de 8000 à 192000 Hz)";
        return false;
    }
    frequence = hz;
    return true;
}

bool AnalyserEcoute(const std::vector<std::string>& args, Commande& cmd, std::string& erreur) {
    for (size_t i = 1; i < args.size(); ++i) {
        std::string valeur;
        if (args[i] == "--accepter-douteux") {
            cmd.ecoute.accepterDouteux = true;
        } else if (Option(args, i, "--frequence", valeur, erreur)) {
            if (!erreur.empty() || !LireFrequence(valeur, cmd.ecoute.frequence, erreur)) return false;
        } else if (Option(args, i, "--peripherique", valeur, erreur)) {
            if (!erreur.empty()) return false;
            cmd.ecoute.peripherique = valeur;
        } else {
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
    bool finOptions = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string valeur;
        if (!finOptions && args[i] == "--") {
            finOptions = true;
        } else if (!finOptions && args[i] == "--wav") {
            cmd.exportation.wav = true;
        } else if (!finOptions && args[i] == "--inverse") {
            cmd.exportation.inverse = true;
        } else if (!finOptions && Option(args, i, "--frequence", valeur, erreur)) {
            if (!erreur.empty() || !LireFrequence(valeur, cmd.exportation.frequence, erreur)) return false;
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
    if (!cmd.exportation.wav && (cmd.exportation.inverse || cmd.exportation.frequence != OptionsExport{}.frequence)) {
        erreur = "--frequence et --inverse ne valent qu'avec --wav";
        return false;
    }
    if (cmd.exportation.wav && positionnels[1] == "-") {
        erreur = "--wav écrit un fichier son : « - » (la sortie standard) n'y vaut pas";
        return false;
    }
    if (plat::FormatSon format; cmd.exportation.wav && !plat::FormatPourNom(positionnels[1], format)) {
        erreur = "--wav écrit du WAV, du FLAC, de l'AIFF, de l'AU, du CAF ou du W64 : pas le format que nomme « " +
                 positionnels[1] + " »";
        return false;
    }
    cmd.designation = positionnels[0];
    cmd.sortie = positionnels[1];
    return true;
}

bool AnalyserImport(const std::vector<std::string>& args, Commande& cmd, std::string& erreur) {
    FichierAImporter suivant;
    bool finOptions = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string valeur;
        if (!finOptions && args[i] == "--") {
            finOptions = true;
        } else if (!finOptions && Option(args, i, "--name", valeur, erreur)) {
            if (!erreur.empty()) return false;
            // The DAI's name block, and tombril's own answers, hold at most 255 characters.
            if (plat::Cp437(valeur).size() > static_cast<size_t>(cat::kLongueurNomMax)) {
                erreur = "nom trop long : " + std::to_string(plat::Cp437(valeur).size()) + " caractères (au plus " +
                         std::to_string(cat::kLongueurNomMax) + ")";
                return false;
            }
            suivant.nom = valeur;
        } else if (!finOptions && Option(args, i, "--type", valeur, erreur)) {
            if (!erreur.empty()) return false;
            int16_t type = 0;
            // The DAI has no negative type: verify takes one for damage.
            if (!LireType(valeur, type) || type < 0) {
                erreur = "type invalide : « " + valeur + " » (un nombre entier de 0 à 32767)";
                return false;
            }
            suivant.type = type;
        } else if (!finOptions && args[i] == "--essai") {
            cmd.import.essai = true;
        } else if (!finOptions && args[i] == "--analyse") {
            cmd.import.analyse = true;
        } else if (!finOptions && args[i] == "--accepter-douteux") {
            cmd.import.accepterDouteux = true;
        } else if (!finOptions && Option(args, i, "--canal", valeur, erreur)) {
            if (!erreur.empty()) return false;
            if (!LireCanal(valeur, cmd.import.canal)) {
                erreur = "canal invalide : « " + valeur + " » (gauche, droit ou mix)";
                return false;
            }
        } else if (!finOptions && args[i].size() > 1 && args[i][0] == '-') {
            erreur = "option inconnue : " + args[i];
            return false;
        } else {
            suivant.chemin = args[i];
            cmd.fichiers.push_back(suivant);
            suivant = {};
        }
    }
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

bool EstModeDepot(const std::string& mot) {
    return mot == "import" || mot == "verify" || mot == "export" || mot == "rebuild" || mot == "reconstruire" ||
           mot == "list" || mot == "ecouter" || mot == "listen";
}

bool AnalyserArguments(const std::vector<std::string>& args, Commande& cmd, std::string& erreur) {
    cmd = {};
    erreur.clear();
    if (args.empty() || !EstModeDepot(args[0])) {
        erreur = "mode inconnu";
        return false;
    }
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
        if (args.size() == 1) return true;
        erreur = "verify ne prend pas d'argument";
        return false;
    }
    if (args[0] == "rebuild" || args[0] == "reconstruire") {
        cmd.mode = Mode::Reconstruire;
        if (args.size() == 1) return true;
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
    cmd.mode = Mode::Exporter;
    return AnalyserExport(args, cmd, erreur);
}

}  // namespace depot

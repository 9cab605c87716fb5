#include "host/console/options.h"

#include <set>

#include "base/cp437.h"

namespace con {

namespace {

// The options that take a value, as "--port X" or "--port=X"; an empty value is a missing one.
struct OptionValeur {
    const char* nom;
    std::string OptionsKestran::*champ;
    const char* manque;  // the error when the value is missing
};
const OptionValeur kOptionsValeur[] = {
    {"--port", &OptionsKestran::port, "L'option --port demande le nom d'un périphérique série."},
    {"--trace", &OptionsKestran::trace, "L'option --trace demande le nom d'un fichier."},
};

}  // namespace

LectureOptions LireOptions(const std::vector<std::string>& arguments) {
    LectureOptions lu;
    std::set<std::string> vues;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            lu.options.aide = true;
            continue;
        }
        if (a == "--list-ports") {
            lu.options.listerPorts = true;
            continue;
        }
        if (a == "--rapide") {
            lu.options.rapide = true;
            continue;
        }
        if (a == "--diagnostic" || a == "--boucle") {
            lu.options.diagnostic = true;
            lu.options.boucle = lu.options.boucle || a == "--boucle";
            continue;
        }
        bool pris = false;
        for (const OptionValeur& o : kOptionsValeur) {
            const std::string nom = o.nom;
            if (a == nom) {
                if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                    lu.erreur = plat::Cp437(o.manque);
                    return lu;
                }
                lu.options.*o.champ = arguments[++i];
                pris = true;
            } else if (a.rfind(nom + "=", 0) == 0 && a.size() > nom.size() + 1) {
                lu.options.*o.champ = a.substr(nom.size() + 1);
                pris = true;
            }
            if (pris && !vues.insert(nom).second) {
                lu.erreur = plat::Cp437("L'option " + nom + " est donnée deux fois.");
                return lu;
            }
            if (pris) break;
        }
        if (!pris) {
            lu.erreur = plat::Cp437((a.rfind('-', 0) == 0 ? "Option inconnue : " : "Argument inattendu : ") + a);
            return lu;
        }
    }
    lu.options.portDonne = vues.count("--port") > 0;
    // The list of ports opens no port and traces nothing: an option that would is a mistake.
    if (!lu.options.aide && lu.options.listerPorts) {
        if (!vues.empty()) lu.erreur = plat::Cp437("--list-ports ne se combine pas avec " + *vues.begin() + ".");
        if (lu.options.diagnostic) lu.erreur = plat::Cp437("--list-ports ne se combine pas avec --diagnostic.");
        if (lu.options.rapide) lu.erreur = plat::Cp437("--list-ports ne se combine pas avec --rapide.");
    }
    return lu;
}

std::string UsageKestran() {
    return plat::Cp437(
        "Usage : kestran [--port PÉRIPHÉRIQUE] [--trace FICHIER] | --list-ports\n"
        "        kestran --diagnostic [--boucle] [--port PÉRIPHÉRIQUE]\n"
        "Hôte de démarrage et serveur de fichiers du DAI, par la liaison série (9600 bauds, 8N1).\n"
        "  --port PÉRIPHÉRIQUE  le port série relié au DAI (par défaut /dev/ttyS1, le COM2 du PC ;\n"
        "                       par exemple /dev/ttyUSB0 pour un adaptateur USB)\n"
        "  --list-ports         liste les ports série de cette machine, puis s'arrête\n"
        "  --diagnostic         vérifie le port (droits, verrou, pilote, ModemManager, brltty, DTR/RTS,\n"
        "                       latence) et dit quoi faire pour chaque problème, puis s'arrête\n"
        "  --boucle             avec --diagnostic : mesure les allers-retours par un fil reliant TX à RX\n"
        "  --trace FICHIER      ajoute à FICHIER une ligne par octet échangé avec le DAI : temps en ms\n"
        "                       depuis le début, sens, valeur hexadécimale et signification (ENQ, ACK,\n"
        "                       SO, SI, LOAD, RBLK, EOT...), à joindre à un rapport d'erreur\n"
        "  --rapide             b, B et a (F5-F7) envoient le chargeur rapide : chaque bloc passe d'un\n"
        "                       seul trait, sans ACK par octet (adaptateurs USB, gros programmes)\n"
        "  --help               affiche cette aide\n"
        "  --version            affiche la version\n"
        "Le programme travaille dans le dossier courant (FICDAI.TXT, TOC et les fichiers de données).\n"
        "Échap au menu termine le programme. Si la liaison est perdue (adaptateur débranché), le\n"
        "programme attend que le même périphérique revienne, puis reprend ; Échap pendant cette\n"
        "attente le termine.");
}

}  // namespace con

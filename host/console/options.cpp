#include "host/console/options.h"

#include "platform/cp437.h"

namespace con {

LectureOptions LireOptions(const std::vector<std::string>& arguments) {
    LectureOptions lu;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            lu.options.aide = true;
        } else if (a == "--port") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                lu.erreur = plat::Cp437("L'option --port demande le nom d'un périphérique série.");
                return lu;
            }
            lu.options.port = arguments[++i];
        } else if (a.rfind("--port=", 0) == 0 && a.size() > 7) {
            lu.options.port = a.substr(7);
        } else if (a == "--list-ports") {
            lu.options.listerPorts = true;
        } else if (a == "--trace") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                lu.erreur = plat::Cp437("L'option --trace demande le nom d'un fichier.");
                return lu;
            }
            lu.options.trace = arguments[++i];
        } else if (a.rfind("--trace=", 0) == 0 && a.size() > 8) {
            lu.options.trace = a.substr(8);
        } else {
            lu.erreur = plat::Cp437((a.rfind('-', 0) == 0 ? "Option inconnue : " : "Argument inattendu : ") + a);
            return lu;
        }
    }
    return lu;
}

std::string UsageKestran() {
    return plat::Cp437(
        "Usage : kestran [--port PÉRIPHÉRIQUE] [--trace FICHIER] | --list-ports\n"
        "Hôte de démarrage et serveur de fichiers du DAI, par la liaison série (9600 bauds, 8N1).\n"
        "  --port PÉRIPHÉRIQUE  le port série relié au DAI (par défaut /dev/ttyS1, le COM2 du PC ;\n"
        "                       par exemple /dev/ttyUSB0 pour un adaptateur USB)\n"
        "  --list-ports         liste les ports série de cette machine, puis s'arrête\n"
        "  --trace FICHIER      ajoute à FICHIER une ligne par octet échangé avec le DAI : temps en ms\n"
        "                       depuis le début, sens, valeur hexadécimale et signification (ENQ, ACK,\n"
        "                       SO, SI, LOAD, RBLK, EOT...), à joindre à un rapport d'erreur\n"
        "  --help               affiche cette aide\n"
        "Le programme travaille dans le dossier courant (FICDAI.TXT, TOC et les fichiers de données).\n"
        "Échap au menu termine le programme. Si la liaison est perdue (adaptateur débranché), le\n"
        "programme attend que le même périphérique revienne, puis reprend ; Échap pendant cette\n"
        "attente le termine.");
}

}  // namespace con

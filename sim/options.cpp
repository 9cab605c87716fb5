#include "sim/options.h"

#include <cstdlib>
#include <functional>

#include "sim/commandes.h"

namespace daisim {

namespace {

bool Nombre(const std::string& texte, double& v) {
    char* fin = nullptr;
    v = std::strtod(texte.c_str(), &fin);
    return fin != texte.c_str() && *fin == '\0' && v >= 0;
}

// One option of the command line: a flag, a text, or a number (refused when it is not one).
struct Option {
    const char* nom;
    std::function<void(Options&)> drapeau;
    std::function<void(Options&, const std::string&)> texte;
    std::function<void(Options&, double)> nombre;
};

const std::vector<Option>& Table() {
    static const std::vector<Option> table = {
        {"--help", [](Options& o) { o.aide = true; }, {}, {}},
        {"-h", [](Options& o) { o.aide = true; }, {}, {}},
        {"--json", [](Options& o) { o.json = true; }, {}, {}},
        {"--sans-cadence", [](Options& o) { o.sansCadence = true; }, {}, {}},
        {"--link", {}, [](Options& o, const std::string& v) { o.lien = v; }, {}},
        {"--journal", {}, [](Options& o, const std::string& v) { o.journal = v; }, {}},
        {"--cout-caractere", {}, {}, [](Options& o, double x) { o.parametres.coutCaractere = Ms(x); }},
        {"--cout-iteration", {}, {}, [](Options& o, double x) { o.parametres.coutIteration = Ms(x); }},
        {"--delai", {}, {}, [](Options& o, double x) { o.parametres.delai = Ms(x * 1000); }},
        {"--latence", {}, {}, [](Options& o, double x) { o.latence = Ms(x); }},
        {"--interruptions",
         {},
         {},
         [](Options& o, double x) { o.parametres.interruption = static_cast<Ns>(x * 1000); }},
    };
    return table;
}

}  // namespace

LectureOptions LireOptions(const std::vector<std::string>& arguments) {
    LectureOptions r;
    Options& o = r.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const Option* option = nullptr;
        for (const Option& candidate : Table()) {
            if (a == candidate.nom) option = &candidate;
        }
        if (!option) {
            r.erreur = "option inconnue : " + a;
            return r;
        }
        if (option->drapeau) {
            option->drapeau(o);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            r.erreur = "valeur manquante après " + a;
            return r;
        }
        const std::string& v = arguments[++i];
        if (option->texte) {
            option->texte(o, v);
            continue;
        }
        double x = 0;
        if (!Nombre(v, x)) {
            r.erreur = "nombre invalide pour " + a + " : " + v;
            return r;
        }
        option->nombre(o, x);
    }
    r.ok = true;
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
           "  --delai SECONDES       limite de chaque commande et de chaque ligne (défaut 30)\n"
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

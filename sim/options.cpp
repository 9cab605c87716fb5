#include "sim/options.h"

#include <cstdlib>

namespace daisim {

namespace {

bool Nombre(const std::string& texte, double& v) {
    char* fin = nullptr;
    v = std::strtod(texte.c_str(), &fin);
    return fin != texte.c_str() && *fin == '\0' && v >= 0;
}

}  // namespace

LectureOptions LireOptions(const std::vector<std::string>& arguments) {
    LectureOptions r;
    Options& o = r.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            o.aide = true;
            continue;
        }
        if (a == "--json") {
            o.json = true;
            continue;
        }
        const bool avecValeur = a == "--link" || a == "--journal" || a == "--cout-caractere" ||
                                a == "--cout-iteration" || a == "--delai";
        if (!avecValeur) {
            r.erreur = "option inconnue : " + a;
            return r;
        }
        if (i + 1 >= arguments.size()) {
            r.erreur = "valeur manquante après " + a;
            return r;
        }
        const std::string& v = arguments[++i];
        if (a == "--link") {
            o.lien = v;
        } else if (a == "--journal") {
            o.journal = v;
        } else {
            double x = 0;
            if (!Nombre(v, x)) {
                r.erreur = "nombre invalide pour " + a + " : " + v;
                return r;
            }
            if (a == "--cout-caractere") o.parametres.coutCaractere = Ms(x);
            if (a == "--cout-iteration") o.parametres.coutIteration = Ms(x);
            if (a == "--delai") o.parametres.delai = Ms(x * 1000);
        }
    }
    r.ok = true;
    return r;
}

std::string TexteAide() {
    return "Usage : daisim [options]\n"
           "Simule un DAI au bout d'un pseudo-terminal ; la première ligne affichée est le chemin\n"
           "de l'autre bout, à donner à kestran --port.\n"
           "  --link CHEMIN          crée le lien symbolique CHEMIN vers ce bout\n"
           "  --json                 résultats en JSON même sur un terminal\n"
           "  --journal FICHIER      ajoute aussi chaque résultat en JSON à FICHIER\n"
           "  --cout-caractere MS    temps du BASIC par caractère tapé (défaut 20)\n"
           "  --cout-iteration MS    temps du BASIC par tour de boucle FOR (défaut 40)\n"
           "  --delai SECONDES       limite de chaque commande et de chaque ligne (défaut 30)\n"
           "  --version              affiche la version\n"
           "Commandes sur l'entrée standard, une par ligne :\n"
           "  reset | load TYPE NOM [BLOCS] | send HEX... | unplug SECONDES | quit\n"
           "  (NOM \"\" : le fichier suivant de ce type)\n";
}

}  // namespace daisim

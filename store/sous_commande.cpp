#include <iostream>

#include "platform/runtime.h"
#include "store/depot.h"
#include "store/horloge_depot.h"
#include "store/lecture_toc.h"

namespace depot {

std::string TexteAide() {
    return "Modes en ligne de commande de tombril (sans argument, tombril ouvre son menu) :\n"
           "\n"
           "  tombril import [--name NOM] [--type T] FICHIER...\n"
           "      Ajoute des fichiers DAI au dépôt du dossier courant. Chaque fichier est contrôlé\n"
           "      (octet de type, puis blocs dont les longueurs et les deux checksums sont justes,\n"
           "      jusqu'à la fin exacte du fichier) ; un fichier mal formé est refusé avec le bloc\n"
           "      en cause. Un fichier correct est copié sous le premier numéro libre (00001 à\n"
           "      32767, jamais par-dessus un fichier existant) et inscrit à la fin de TOC.\n"
           "      Le nom DAI est par défaut le texte du bloc d'en-tête, s'il est imprimable, sinon\n"
           "      le nom du fichier ; le type est l'octet de type moins 48 quand c'est un chiffre.\n"
           "      --name et --type ne valent que pour le FICHIER qui les suit.\n"
           "\n"
           "  tombril verify\n"
           "      Parcourt le catalogue et contrôle, pour chaque entrée, que son fichier de données\n"
           "      existe et que ses blocs sont bien formés. Une ligne par problème, puis un bilan ;\n"
           "      code de sortie 0 seulement si tout est correct. Ne modifie rien.\n"
           "\n"
           "  tombril export NUMÉRO-OU-NOM FICHIER\n"
           "      Copie le fichier de données d'une entrée dans FICHIER, qui ne doit pas exister.\n"
           "      L'entrée est désignée par son numéro d'enregistrement, sinon c'est la première\n"
           "      dont le nom commence par le texte donné.\n"
           "\n"
           "  tombril --version\n"
           "      Affiche la version.\n"
           "\n"
           "Codes de sortie : 0 tout va bien, 1 refus ou problème trouvé, 2 ligne de commande erronée.\n";
}

int ExecuterSousCommande(int argc, char** argv) {
    if (argc < 2 || !EstModeDepot(argv[1])) return -1;
    const std::vector<std::string> args(argv + 1, argv + argc);
    Commande cmd;
    std::string erreur;
    if (!AnalyserArguments(args, cmd, erreur)) {
        std::cerr << "tombril " << args[0] << " : " << erreur << " (tombril " << args[0] << " --help pour l'aide)\n";
        return 2;
    }
    const HorlogeEnPlace horloge;
    try {
        switch (cmd.mode) {
            case Mode::Aide: std::cout << TexteAide(); return 0;
            case Mode::Importer: return Importer(cmd.fichiers, std::cout, std::cerr);
            case Mode::Verifier: return Verifier(std::cout, std::cerr);
            case Mode::Exporter: return Exporter(cmd.designation, cmd.sortie, std::cout, std::cerr);
        }
    } catch (const plat::FinProgramme& fin) {
        std::cerr << NomAffichable(fin.message) << "\n";
        return fin.code ? fin.code : 1;
    }
    return 1;
}

}  // namespace depot

/*
 * Runs the store's command-line modes and turns their outcome into an exit code.
 * ExecuterSousCommande checks that the first argument names a mode, has the arguments parsed into
 * a Commande, sets up the clock and the file-size signal, then calls the mode's function with the
 * standard streams. Live listening takes a detour through EcouterEnDirect, which needs a capture
 * device and signal handlers first. A mode that ends the program by throwing plat::FinProgramme is
 * caught here, so its message and code still reach the user.
 */
#include <iostream>

#include "platform/audio.h"
#include "platform/capture_audio.h"
#include "platform/runtime.h"
#include "platform/signaux.h"
#include "store/depot.h"
#include "store/enregistrements.h"
#include "store/horloge_depot.h"
#include "store/lecture_toc.h"

// Live capture: the Windows build has none, and its help offers none.
#ifdef _WIN32
#define AIDE_ECOUTER ""
#else
// Has to stay a plain string literal, because TexteAide joins it to its neighbours at compile
// time; a variable or a function call would not build there. Its closing empty line separates it
// from the verify section, so the empty variant leaves no gap in the help.
#define AIDE_ECOUTER                                                                                     \
    "  tombril ecouter (ou listen) [--peripherique NOM] [--frequence HZ] [--accepter-douteux]\n"         \
    "      Écoute l'entrée son du PC, branchée sur la sortie cassette du DAI : chaque fichier que\n"  \
    "      le DAI enregistre par SAVE est décodé et va dans le dépôt dès qu'il se termine, comme\n" \
    "      par import. Une ligne montre le niveau en attendant (trop faible, bon, saturé), le nom\n"    \
    "      de chaque fichier s'affiche dès que son bloc de nom est lu. Ctrl-C pour finir.\n"            \
    "      --peripherique : une partie du nom de l'entrée son (défaut : l'entrée par défaut) ;\n"    \
    "      --frequence : 44100 Hz par défaut.\n"                                                        \
    "\n"
#endif

namespace depot {

// One long literal pasted together with the macros between its pieces, each of which must itself
// expand to a literal. The rules it tells are carried out elsewhere, so a change in a mode's
// options, number range or exit codes has to be repeated here by hand. Doubled backslashes print
// as one: the list section shows \n and \xHH as the user will see them in a name.
std::string TexteAide() {
    return "Modes en ligne de commande de tombril (sans argument, tombril ouvre son menu) :\n"
           "\n"
           "  tombril import [--essai] [--analyse] [--accepter-douteux] [--canal C] [--name NOM]\n"
           "                 [--type T] FICHIER...\n"
           "      Ajoute des fichiers DAI au dépôt du dossier courant. Chaque fichier est contrôlé\n"
           "      (octet de type, puis blocs dont les longueurs et les deux checksums sont justes,\n"
           "      jusqu'à la fin exacte du fichier) ; un fichier mal formé est refusé avec le bloc\n"
           "      en cause. Un fichier correct est copié sous le premier numéro libre (00001 à\n"
           "      32767, jamais par-dessus un fichier existant) et inscrit à la fin de TOC.\n"
           "      Le nom DAI est par défaut le texte du bloc d'en-tête, s'il est imprimable, sinon\n"
           "      le nom du fichier ; le type est l'octet de type moins 48 quand c'est un chiffre.\n"
           "      --name et --type (un chiffre de 0 à 9) ne valent que pour le FICHIER qui les suit.\n"
           "      Un FICHIER audio (" KESTRAN_EXTENSIONS_LUES
           " : un enregistrement de cassette ou de la\n"
           "      sortie cassette du DAI) est décodé, et chaque fichier DAI correct qu'il contient est\n"
           "      importé ; un fichier abîmé est signalé avec le bloc, l'octet et l'instant en cause.\n"
           "      --canal gauche|droit|mix : le canal d'un enregistrement stéréo (défaut : le plus fort).\n"
           "      --essai : dit seulement ce que contiennent les fichiers, sans rien écrire ; pour un\n"
           "      enregistrement, aussi où commence chaque fichier et comment il a été écrit (durées,\n"
           "      vitesse, polarité), ses bits peu nets et les réglages essayés.\n"
           "      --analyse : l'histogramme des demi-périodes de chaque enregistrement, sans rien écrire.\n"
           "      Un fichier dont des bits sont peu nets n'est importé que si une seconde lecture avec\n"
           "      d'autres réglages donne les mêmes octets ; --accepter-douteux l'importe quand même\n"
           "      (au risque d'octets faux que le checksum, trop faible, n'a pas vus).\n"
           "\n" AIDE_ECOUTER
           "  tombril verify\n"
           "      Parcourt le catalogue et contrôle, pour chaque entrée, que son fichier de données\n"
           "      existe et que ses blocs sont bien formés, ainsi que la liste elle-même (liens,\n"
           "      compte, curseur), et signale les fichiers de données qu'aucune entrée ne nomme.\n"
           "      Une ligne par problème, puis un bilan et la commande qui répare (tombril rebuild) ;\n"
           "      code de sortie 0 seulement si tout est correct. Ne modifie rien.\n"
           "\n"
           "  tombril export NUMÉRO-OU-NOM FICHIER\n"
           "      Copie le fichier de données d'une entrée dans FICHIER, qui ne doit pas exister\n"
           "      (« - » : la sortie standard). L'entrée est désignée par son numéro\n"
           "      d'enregistrement, sinon c'est la première dont le nom commence par le texte donné.\n"
           "\n"
           "  tombril list [--json]\n"
           "      Le catalogue dans l'ordre de la liste, une ligne par entrée : enregistrement,\n"
           "      fichier de données, type, nom, taille (séparés par des tabulations ; dans un nom,\n"
           "      \\n, \\r, \\t, \\xHH et \\\\ tiennent lieu des caractères de contrôle et de la barre\n"
           "      oblique inverse) ; avec --json, un tableau JSON. Sans catalogue, ou avec une liste\n"
           "      endommagée, le dit (code 1).\n"
           "\n"
           "  tombril rebuild (ou reconstruire)\n"
           "      Écrit un nouveau TOC à partir des fichiers de données numérotés du dossier, dans\n"
           "      l'ordre des numéros ; le type vient de chaque fichier, le nom de l'ancien TOC quand\n"
           "      il en donne un à ce fichier, sinon du fichier (ces noms-là sont cités). Un fichier\n"
           "      mal formé est signalé et laissé de côté. L'ancien TOC est gardé dans TOC.bak.\n"
           "\n"
           "  tombril export --wav [--frequence HZ] [--inverse] NUMÉRO-OU-NOM FICHIER.wav\n"
           "      Écrit l'entrée comme un enregistrement de cassette que le DAI charge par LOAD depuis\n"
           "      un magnétophone ou la sortie ligne du PC (16 bits mono, 44100 Hz par défaut, polarité\n"
           "      d'un vrai DAI ; --inverse pour l'autre, celle des émulateurs). Le format est celui\n"
           "      que nomme l'extension (" KESTRAN_EXTENSIONS_ECRITES
           "\n"
           "      de son) ; un autre format de son est refusé. Un fichier .dai (ou un chemin avec /)\n"
           "      qui existe est écrit tel quel, sans catalogue. La durée et la taille de\n"
           "      l'enregistrement sont données.\n"
           "\n"
           "  tombril --version\n"
           "      Affiche la version.\n"
           "\n"
           "Codes de sortie : 0 tout va bien, 1 refus ou problème trouvé, 2 ligne de commande erronée.\n";
}

namespace {

// The capture object is owned here and lent to Ecouter by reference, so it lives until the
// listening is over and is released on return, whatever code Ecouter gives.
int EcouterEnDirect(const OptionsEcoute& options) {
    const std::unique_ptr<plat::CaptureAudio> capture = plat::CaptureEnDirect(options.peripherique, options.frequence);
    if (!capture) {
        std::cerr << "Écoute impossible : la capture en direct n'est pas dans cette version de tombril (construite "
                     "sans PortAudio) ; enregistrez la sortie cassette du DAI dans un fichier son, puis tombril "
                     "import\n";
        // A null capture ends the mode before the signal handlers are installed; the message
        // points to the other way, recording to a sound file and importing that.
        return 1;
    }
    // Ctrl-C ends the listening, not the program: the file being read is reported as cut short.
    plat::InstallerSignaux();
    // The stop condition is passed as a function, so that Ecouter can ask again while it runs
    // whether a signal has come; a plain value would be fixed at the call. The terminal test
    // concerns standard error, so redirecting standard output does not change it.
    return Ecouter(
        *capture, options, [] { return plat::SignalFin() != 0; }, plat::ErreurEstUnTerminal(), std::cout, std::cerr);
}

}  // namespace

// Returns -1 when the command line names no store mode, which tells the caller that nothing was
// done or printed; otherwise the value is the exit code.
int ExecuterSousCommande(int argc, char** argv) {
    // The count is tested first, so argv[1] is not examined when the program is started without
    // arguments.
    if (argc < 2 || !EstModeDepot(argv[1])) return -1;
    // The program's name is dropped and the mode comes first: `tombril list --json` gives "list",
    // "--json". args[0] therefore exists for the error message below.
    const std::vector<std::string> args(argv + 1, argv + argc);
    Commande cmd;
    std::string erreur;
    if (!AnalyserArguments(args, cmd, erreur)) {
        std::cerr << "tombril " << args[0] << " : " << erreur << " (tombril " << args[0] << " --help pour l'aide)\n";
        // A faulty command line gives 2, before the clock or any mode is touched, so a script can
        // tell it from a refusal, which gives 1.
        return 2;
    }
    // Named, and declared outside the try block, so that it lasts through the mode and the handler
    // until the function returns; an unnamed temporary would end on this very line.
    const HorlogeEnPlace horloge;
    // A file-size limit makes the write fail, which each mode reports, removing what it began.
    plat::IgnorerDepassementTaille();
    try {
        switch (cmd.mode) {
            // Help that was asked for goes to standard output with code 0, unlike the parsing
            // error above, which goes to standard error.
            case Mode::Aide: std::cout << TexteAide(); return 0;
            case Mode::Importer:
                // Set after parsing and before the call, replacing whatever the options held:
                // progress depends on standard error being a terminal, even when standard output
                // is piped.
                cmd.import.progression = plat::ErreurEstUnTerminal();
                return Importer(cmd.fichiers, cmd.import, std::cout, std::cerr);
            case Mode::Verifier: return Verifier(std::cout, std::cerr);
            case Mode::Exporter: return Exporter(cmd.designation, cmd.sortie, cmd.exportation, std::cout, std::cerr);
            case Mode::Reconstruire: return Reconstruire(std::cout, std::cerr);
            case Mode::Lister: return Lister(cmd.json, std::cout, std::cerr);
            case Mode::Ecouter: return EcouterEnDirect(cmd.ecoute);
        }
    } catch (const plat::FinProgramme& fin) {
        // The message is treated as code page 437, like the stored names, and converted to UTF-8
        // without its trailing blanks.
        std::cerr << NomAffichable(fin.message) << "\n";
        // An end by exception does not count as success: code 0 becomes 1, while a code of 3 stays
        // 3.
        return fin.code ? fin.code : 1;
    }
    // Reached only if cmd.mode matches none of the cases, since each of them returns; a new mode
    // without its case would end here with 1 and no message.
    return 1;
}

}  // namespace depot

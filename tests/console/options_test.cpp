/*
 * Checks how kestran's command line is understood, first in process and then on the built program.
 * The table test passes argument lists to con::LireOptions and compares either the options
 * obtained or the start of the error. The second test goes through the local Executer, which
 * settles KESTRAN_PORT for the child process and hands back its exit status and output. There,
 * status 2 stands for a faulty command line, 1 for a port that cannot be opened or a diagnostic
 * that fails, and 0 for help, version and the list of ports.
 */
#include "host/console/options.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/cp437.h"
#include "tests/commun/executer.h"
#include "tests/console/banc_test.h"

#ifndef KESTRAN_BINAIRE
// Used when the build gives no path: env then looks the bare name up in PATH.
#define KESTRAN_BINAIRE "kestran"
#endif

namespace {

TEST(Options, LectureDeLaLigneDeCommande) {
    struct Cas {
        std::vector<std::string> arguments;
        // Compared only when `erreur` is empty, like the other expected options: in a row that
        // expects an error, the value written here has no effect.
        std::string port;
        bool aide;
        std::string erreur;  // the start of it, in UTF-8
        // The defaults from here on let a row stop at the last column that matters to it.
        bool lister = false;
        std::string trace = "";
        bool rapide = false;
    } cas[] = {
        {{}, "/dev/ttyS1", false, ""},
        {{"--port", "/dev/ttyUSB0"}, "/dev/ttyUSB0", false, ""},
        {{"--port=/dev/pts/3"}, "/dev/pts/3", false, ""},
        {{"--help"}, "/dev/ttyS1", true, ""},
        {{"-h", "--port", "/dev/x"}, "/dev/x", true, ""},
        {{"--port"}, "/dev/ttyS1", false, "l'option --port attend une valeur"},
        {{"--port", ""}, "/dev/ttyS1", false, "l'option --port attend une valeur"},
        {{"--vitesse", "1200"}, "/dev/ttyS1", false, "option inconnue : --vitesse"},
        {{"/dev/ttyS0"}, "/dev/ttyS1", false, "argument inattendu : /dev/ttyS0"},
        {{"--list-ports"}, "/dev/ttyS1", false, "", true},
        {{"--trace", "t.txt", "--port", "/dev/x"}, "/dev/x", false, "", false, "t.txt"},
        {{"--trace=/tmp/t"}, "/dev/ttyS1", false, "", false, "/tmp/t"},
        {{"--port", "/dev/x", "--trace"}, "/dev/x", false, "l'option --trace attend une valeur"},
        {{"--trace", ""}, "/dev/ttyS1", false, "l'option --trace attend une valeur"},
        {{"--trace="}, "/dev/ttyS1", false, "l'option --trace attend une valeur"},
        {{"--list-port"}, "/dev/ttyS1", false, "option inconnue : --list-port"},
        {{"--rapide", "--port", "/dev/x"}, "/dev/x", false, "", false, "", true},
        {{"--rapide=1"}, "/dev/ttyS1", false, "option inconnue : --rapide=1"},
        {{"--list-ports", "--port", "/dev/x"}, "", false, "--list-ports ne se combine pas avec --port"},
        {{"--trace=t", "--list-ports"}, "", false, "--list-ports ne se combine pas avec --trace"},
        {{"--port", "/dev/x", "--port=/dev/y"}, "", false, "l'option --port est donnée deux fois"},
        {{"--help", "--list-ports", "--port", "/dev/x"}, "/dev/x", true, "", true},
        {{"--list-ports", "--diagnostic"}, "/dev/ttyS1", false, "--list-ports ne se combine pas avec --diagnostic"},
        {{"--rapide", "--rapide"}, "", false, "l'option --rapide est donnée deux fois"},
        {{"-h", "--help"}, "/dev/ttyS1", true, ""},
        {{"--diagnostic", "--trace", "t"}, "", false, "--diagnostic ne se combine pas avec --trace"},
        {{"--boucle", "--rapide"}, "", false, "--diagnostic ne se combine pas avec --rapide"},
        {{"--diagnostic", "--port=/dev/x"}, "/dev/x", false, ""},
        {{"--list-ports", "--boucle"}, "", false, "--list-ports ne se combine pas avec --diagnostic"},
        {{"--rapide", "--sans-compression"}, "/dev/ttyS1", false, "", false, "", true},
        {{"--sans-compression"}, "", false, "--sans-compression ne sert qu'avec --rapide"},
        {{"--sans-compression=1", "--rapide"}, "", false, "option inconnue : --sans-compression=1"},
        {{"--diagnostic", "--sans-compression"}, "", false, "--diagnostic ne se combine pas avec --sans-compression"},
    };
    // The table has no column for the diagnostic, so its two flags are checked here. --boucle
    // alone turns on both, which is why the table's refusals of --boucle name --diagnostic in
    // their message.
    const con::LectureOptions diagnostic = con::LireOptions({"--boucle", "--port", "/dev/x"});
    EXPECT_TRUE(diagnostic.options.diagnostic && diagnostic.options.boucle);
    EXPECT_TRUE(con::LireOptions({"--diagnostic"}).options.diagnostic);
    EXPECT_FALSE(con::LireOptions({"--diagnostic"}).options.boucle);
    for (const Cas& c : cas) {
        const con::LectureOptions lu = con::LireOptions(c.arguments);
        const std::string nom = ::testing::PrintToString(c.arguments);
        // The error is in code page 437, so the expected text is converted before its length is
        // taken: "l'option --port est donnée deux fois" is 36 bytes there but 37 in UTF-8, and
        // cutting at 37 would let one more character into the comparison.
        EXPECT_EQ(lu.erreur.substr(0, plat::Cp437(c.erreur).size()), plat::Cp437(c.erreur)) << nom;
        // Needed beside the prefix check, since an empty expected text is a prefix of anything:
        // without this line, an unexpected error in a row that should succeed would pass here
        // unnoticed.
        EXPECT_EQ(lu.erreur.empty(), c.erreur.empty()) << nom;
        if (!c.erreur.empty()) continue;
        EXPECT_EQ(lu.options.port, c.port) << nom;
        EXPECT_EQ(lu.options.aide, c.aide) << nom;
        EXPECT_EQ(lu.options.listerPorts, c.lister) << nom;
        EXPECT_EQ(lu.options.trace, c.trace) << nom;
        EXPECT_EQ(lu.options.rapide, c.rapide) << nom;
        // The expected value comes from the arguments themselves, not from a column: one
        // --sans-compression in an accepted row means true, none means false.
        EXPECT_EQ(lu.options.sansCompression,
                  std::count(c.arguments.begin(), c.arguments.end(), "--sans-compression") == 1)
            << nom;
    }
}

// The program itself, up to the point where it would take the screen.
using essai::Resultat;
// KESTRAN_PORT of the developer's own shell stays out, unless a case gives it.
Resultat Executer(const std::string& arguments, const std::string& port = "") {
    // An empty `port` removes the variable, so this helper cannot give the program a KESTRAN_PORT
    // that is set but empty.
    const std::string variable = port.empty() ? "-u KESTRAN_PORT" : "KESTRAN_PORT='" + port + "'";
    // `arguments` is pasted without quotes so that one string can carry several words, as in
    // "--port /dev/x"; a value containing a blank would need its own quotes.
    return essai::Executer("env " + variable + " '" + KESTRAN_BINAIRE + "' " + arguments);
}

TEST(Options, LeProgrammeRefuseAvantDePrendreLEcran) {
    const Resultat aide = Executer("--help");
    EXPECT_EQ(aide.code, 0);
    EXPECT_NE(
        aide.sortie.find("Usage : kestran [--port PÉRIPHÉRIQUE] [--trace FICHIER] [--rapide [--sans-compression]]\n"
                         "        kestran --list-ports\n"),
        std::string::npos)
        << aide.sortie;
    // Every option the help describes is in its usage lines (the help and the version aside).
    const std::string usage = aide.sortie.substr(0, aide.sortie.find("\nHôte"));
    // `i` stands on the newline and the name starts three characters on, after the two blanks: a
    // line beginning "  --port " gives "--port". The search resumes at i + 1, so options on
    // consecutive lines are each found.
    for (size_t i = aide.sortie.find("\n  --"); i != std::string::npos; i = aide.sortie.find("\n  --", i + 1)) {
        const std::string option = aide.sortie.substr(i + 3, aide.sortie.find(' ', i + 3) - (i + 3));
        if (option == "--help" || option == "--version") continue;
        EXPECT_NE(usage.find(option), std::string::npos) << option << " is missing from: " << usage;
    }
    // The blank that ends the first two texts matters: in the usage lines they are followed by a
    // line end or a bracket, so only a mention elsewhere in the help satisfies the check.
    for (const char* mode : {"--list-ports ", "--trace FICHIER ", "même périphérique revienne"}) {
        EXPECT_NE(aide.sortie.find(mode), std::string::npos) << mode;
    }

    // The list of ports needs no device and never takes the screen.
    const Resultat ports = Executer("--list-ports");
    EXPECT_EQ(ports.code, 0);
    EXPECT_EQ(ports.sortie.find("Impossible d'ouvrir"), std::string::npos) << ports.sortie;
    // ESC [ opens the terminal's control sequences, so finding none shows that the output stayed
    // plain text.
    EXPECT_EQ(ports.sortie.find("\x1b["), std::string::npos) << ports.sortie;

    // A wrong command line: one line naming the program, with the way to the help.
    for (const char* ligne : {"--bavard", "--list-ports --port /dev/x", "--port"}) {
        // One case for each kind of fault: an unknown option, two that exclude each other, and a
        // missing value.
        const Resultat faux = Executer(ligne);
        EXPECT_EQ(faux.code, 2) << ligne;
        // rfind with position 0 can match only at the very start, so this is a "begins with" test.
        EXPECT_EQ(faux.sortie.rfind("kestran : ", 0), 0u) << faux.sortie;
        EXPECT_EQ(std::count(faux.sortie.begin(), faux.sortie.end(), '\n'), 1) << faux.sortie;
        EXPECT_NE(faux.sortie.find("(kestran --help pour l'aide)"), std::string::npos) << faux.sortie;
    }

    const Resultat absent = Executer("--port /dev/nexiste-pas");
    EXPECT_EQ(absent.code, 1);
    // The text stops at the colon, leaving the reason that follows it unchecked.
    EXPECT_EQ(absent.sortie.rfind("kestran : Impossible d'ouvrir le port série /dev/nexiste-pas : ", 0), 0u)
        << absent.sortie;
    EXPECT_EQ(absent.sortie.find("--list-ports"), std::string::npos) << "a port the user chose needs no hint";
    EXPECT_EQ(absent.sortie.find("\x1b["), std::string::npos) << "the screen was never taken";

    // The diagnostic needs no screen either; its status says whether anything is wrong.
    const Resultat diagnostic = Executer("--diagnostic --port /dev/nexiste-pas");
    EXPECT_EQ(diagnostic.code, 1);
    EXPECT_NE(diagnostic.sortie.find("[ÉCHEC] Le périphérique /dev/nexiste-pas n'existe pas."), std::string::npos)
        << diagnostic.sortie;
    EXPECT_EQ(diagnostic.sortie.find("\x1b["), std::string::npos) << diagnostic.sortie;
    EXPECT_EQ(diagnostic.sortie.find("port par défaut"), std::string::npos) << "the port the user chose";
    // Without --port, the port it checks is named first, as a normal start names it.
    const Resultat parDefaut = Executer("--diagnostic");
    // The status is not checked, because it depends on whether this machine has the default port.
    EXPECT_EQ(parDefaut.sortie.rfind(std::string(con::kPortParDefaut) + " est le port par défaut ; --port", 0), 0u)
        << parDefaut.sortie;

    // The default port, where this machine has none, points to the options that choose one.
    if (::access(con::kPortParDefaut, F_OK) != 0) {
        // Run only where the device is missing: elsewhere the program could open it and go on to
        // take the screen.
        const Resultat defaut = Executer("");
        EXPECT_EQ(defaut.code, 1);
        EXPECT_NE(defaut.sortie.find("--port PÉRIPHÉRIQUE ou KESTRAN_PORT en choisit un autre"), std::string::npos)
            << defaut.sortie;
        EXPECT_NE(defaut.sortie.find("kestran --list-ports"), std::string::npos) << defaut.sortie;
    }

    // KESTRAN_PORT chooses the port where --port is not given, and says so; --port wins over it.
    const Resultat variable = Executer("", "/dev/nexiste-pas");
    EXPECT_EQ(variable.code, 1);
    EXPECT_EQ(variable.sortie.rfind("kestran : Impossible d'ouvrir le port série /dev/nexiste-pas : ", 0), 0u)
        << variable.sortie;
    EXPECT_NE(variable.sortie.find("KESTRAN_PORT choisit le port /dev/nexiste-pas"), std::string::npos)
        << variable.sortie;
    // Two different missing paths tell which setting was used: only the one from --port may appear
    // in the output.
    const Resultat lesDeux = Executer("--diagnostic --port /dev/nexiste-aussi", "/dev/nexiste-pas");
    EXPECT_NE(lesDeux.sortie.find("/dev/nexiste-aussi"), std::string::npos) << lesDeux.sortie;
    EXPECT_EQ(lesDeux.sortie.find("/dev/nexiste-pas"), std::string::npos) << lesDeux.sortie;

    const Resultat version = Executer("--version");
    EXPECT_EQ(version.code, 0);
    // Only the name is compared, so a new version number does not break the test.
    EXPECT_EQ(version.sortie.rfind("kestran ", 0), 0u) << version.sortie;
}

}  // namespace

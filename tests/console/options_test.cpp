#include "host/console/options.h"

#include <sys/wait.h>

#include <cstdio>

#include "platform/cp437.h"
#include "tests/console/banc_test.h"

#ifndef KESTRAN_BINAIRE
#define KESTRAN_BINAIRE "kestran"
#endif

namespace {

TEST(Options, LectureDeLaLigneDeCommande) {
    struct Cas {
        std::vector<std::string> arguments;
        std::string port;
        bool aide;
        std::string erreur;  // the start of it, in UTF-8
        bool lister = false;
        std::string trace = "";
        bool rapide = false;
    } cas[] = {
        {{}, "/dev/ttyS1", false, ""},
        {{"--port", "/dev/ttyUSB0"}, "/dev/ttyUSB0", false, ""},
        {{"--port=/dev/pts/3"}, "/dev/pts/3", false, ""},
        {{"--help"}, "/dev/ttyS1", true, ""},
        {{"-h", "--port", "/dev/x"}, "/dev/x", true, ""},
        {{"--port"}, "/dev/ttyS1", false, "L'option --port demande"},
        {{"--port", ""}, "/dev/ttyS1", false, "L'option --port demande"},
        {{"--vitesse", "1200"}, "/dev/ttyS1", false, "Option inconnue : --vitesse"},
        {{"/dev/ttyS0"}, "/dev/ttyS1", false, "Argument inattendu : /dev/ttyS0"},
        {{"--list-ports"}, "/dev/ttyS1", false, "", true},
        {{"--trace", "t.txt", "--port", "/dev/x"}, "/dev/x", false, "", false, "t.txt"},
        {{"--trace=/tmp/t"}, "/dev/ttyS1", false, "", false, "/tmp/t"},
        {{"--port", "/dev/x", "--trace"}, "/dev/x", false, "L'option --trace demande le nom d'un fichier."},
        {{"--trace", ""}, "/dev/ttyS1", false, "L'option --trace demande le nom d'un fichier."},
        {{"--trace="}, "/dev/ttyS1", false, "Option inconnue : --trace="},
        {{"--list-port"}, "/dev/ttyS1", false, "Option inconnue : --list-port"},
        {{"--rapide", "--port", "/dev/x"}, "/dev/x", false, "", false, "", true},
        {{"--rapide=1"}, "/dev/ttyS1", false, "Option inconnue : --rapide=1"},
    };
    const con::LectureOptions diagnostic = con::LireOptions({"--boucle", "--port", "/dev/x"});
    EXPECT_TRUE(diagnostic.options.diagnostic && diagnostic.options.boucle);
    EXPECT_TRUE(con::LireOptions({"--diagnostic"}).options.diagnostic);
    EXPECT_FALSE(con::LireOptions({"--diagnostic"}).options.boucle);
    for (const Cas& c : cas) {
        const con::LectureOptions lu = con::LireOptions(c.arguments);
        const std::string nom = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(lu.erreur.substr(0, plat::Cp437(c.erreur).size()), plat::Cp437(c.erreur)) << nom;
        EXPECT_EQ(lu.erreur.empty(), c.erreur.empty()) << nom;
        if (!c.erreur.empty()) continue;
        EXPECT_EQ(lu.options.port, c.port) << nom;
        EXPECT_EQ(lu.options.aide, c.aide) << nom;
        EXPECT_EQ(lu.options.listerPorts, c.lister) << nom;
        EXPECT_EQ(lu.options.trace, c.trace) << nom;
        EXPECT_EQ(lu.options.rapide, c.rapide) << nom;
    }
}

// The program itself, up to the point where it would take the screen.
struct Resultat {
    int code;
    std::string sortie;  // standard output and error together
};
Resultat Executer(const std::string& arguments) {
    Resultat r{-1, {}};
    FILE* f = ::popen((std::string("'") + KESTRAN_BINAIRE + "' " + arguments + " 2>&1 </dev/null").c_str(), "r");
    if (!f) return r;
    char tampon[4096];
    size_t n = 0;
    while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0) r.sortie.append(tampon, n);
    const int etat = ::pclose(f);
    r.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    return r;
}

TEST(Options, LeProgrammeRefuseAvantDePrendreLEcran) {
    const Resultat aide = Executer("--help");
    EXPECT_EQ(aide.code, 0);
    EXPECT_NE(aide.sortie.find("Usage : kestran [--port PÉRIPHÉRIQUE] [--trace FICHIER] | --list-ports"),
              std::string::npos)
        << aide.sortie;
    for (const char* mode : {"--list-ports ", "--trace FICHIER ", "même périphérique revienne"}) {
        EXPECT_NE(aide.sortie.find(mode), std::string::npos) << mode;
    }

    // The list of ports needs no device and never takes the screen.
    const Resultat ports = Executer("--list-ports --port /dev/nexiste-pas");
    EXPECT_EQ(ports.code, 0);
    EXPECT_EQ(ports.sortie.find("Impossible d'ouvrir"), std::string::npos) << ports.sortie;
    EXPECT_EQ(ports.sortie.find("\x1b["), std::string::npos) << ports.sortie;

    const Resultat inconnue = Executer("--bavard");
    EXPECT_EQ(inconnue.code, 2);
    EXPECT_NE(inconnue.sortie.find("Option inconnue : --bavard"), std::string::npos) << inconnue.sortie;
    EXPECT_NE(inconnue.sortie.find("Usage : kestran"), std::string::npos) << inconnue.sortie;

    const Resultat absent = Executer("--port /dev/nexiste-pas");
    EXPECT_EQ(absent.code, 1);
    EXPECT_NE(absent.sortie.find("Impossible d'ouvrir le port série /dev/nexiste-pas : "), std::string::npos)
        << absent.sortie;
    EXPECT_EQ(absent.sortie.find("\x1b["), std::string::npos) << "the screen was never taken";

    // The diagnostic needs no screen either; its status says whether anything is wrong.
    const Resultat diagnostic = Executer("--diagnostic --port /dev/nexiste-pas");
    EXPECT_EQ(diagnostic.code, 1);
    EXPECT_NE(diagnostic.sortie.find("[ÉCHEC] Le périphérique /dev/nexiste-pas n'existe pas."), std::string::npos)
        << diagnostic.sortie;
    EXPECT_EQ(diagnostic.sortie.find("\x1b["), std::string::npos) << diagnostic.sortie;
}

}  // namespace

// kestran --diagnostic's checks against the situations a user meets: no device, no right to it,
// another program holding it, a healthy line, the facts of a USB adapter in sysfs, and the loop
// measure over a wire that echoes or stays silent.
#include "platform/diagnostic.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/cp437.h"
#include "platform/boucle_serie.h"
#include "tests/platform/pty_test.h"

namespace {

namespace fs = std::filesystem;

std::string Rapport(const std::vector<plat::Verification>& v, int* code = nullptr) {
    std::string sortie;
    const int c = plat::RapportDiagnostic(v, sortie);
    if (code) *code = c;
    return plat::Utf8De(sortie);
}

bool Contient(const std::string& texte, const std::string& morceau) { return texte.find(morceau) != std::string::npos; }

TEST(Diagnostic, UnPeripheriqueAbsentEchoueAvecSonRemede) {
    int code = 0;
    const std::string r = Rapport(plat::Diagnostiquer("/dev/absent-de-ce-test"), &code);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(Contient(r, "[ÉCHEC] Le périphérique /dev/absent-de-ce-test n'existe pas.")) << r;
    EXPECT_TRUE(Contient(r, "-> Branchez l'adaptateur")) << r;
}

TEST(Diagnostic, UnPtyPasseToutCeQuiSApplique) {
    essai::Pty pty;
    int code = 1;
    const std::string r = Rapport(plat::Diagnostiquer(pty.nom), &code);
    EXPECT_EQ(code, 0) << r;
    EXPECT_FALSE(Contient(r, "ÉCHEC")) << r;
    EXPECT_TRUE(Contient(r, "Vous pouvez ouvrir " + pty.nom)) << r;
    EXPECT_TRUE(Contient(r, "DTR et RTS")) << r;
}

// A second process holds the lock: it is named, and the fix says to close it.
TEST(Diagnostic, UnPortVerrouilleNommeLeProgrammeQuiLeTient) {
    essai::Pty pty;
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::prctl(PR_SET_NAME, "verrouilleur");
        const int fd = ::open(pty.nom.c_str(), O_RDWR | O_NOCTTY);
        const char pret = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'o' : 'n';
        (void)!::write(tube[1], &pret, 1);
        ::pause();
        ::_exit(0);
    }
    char pret = 0;
    ASSERT_EQ(::read(tube[0], &pret, 1), 1);
    ASSERT_EQ(pret, 'o');
    int code = 0;
    const std::string r = Rapport(plat::Diagnostiquer(pty.nom), &code);
    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    ::close(tube[0]);
    ::close(tube[1]);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(
        Contient(r, "est réservé par un autre programme : verrouilleur (processus " + std::to_string(enfant) + ")"))
        << r;
    EXPECT_TRUE(Contient(r, "-> Fermez ce programme")) << r;
}

// As a user outside the device's group: the group and the exact command, and the new login.
TEST(Diagnostic, SansLeDroitDOuvrirDonneLeGroupeEtLaCommande) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root, to become nobody";
    const passwd* personne = ::getpwnam("nobody");
    if (!personne) GTEST_SKIP() << "no user nobody";
    essai::Pty pty;
    ::chmod(pty.nom.c_str(), 0600);
    const fs::path sortie = fs::temp_directory_path() / ("diagnostic_nobody_" + std::to_string(::getpid()));
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        if (::setgid(personne->pw_gid) != 0 || ::setuid(personne->pw_uid) != 0) ::_exit(3);
        int code = 0;
        const std::string r = Rapport(plat::Diagnostiquer(pty.nom), &code);
        std::ofstream(sortie) << r;
        ::_exit(code);
    }
    int statut = 0;
    ::waitpid(enfant, &statut, 0);
    std::ifstream f(sortie);
    const std::string r((std::istreambuf_iterator<char>(f)), {});
    fs::remove(sortie);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 1) << r;
    EXPECT_TRUE(Contient(r, "Vous n'avez pas le droit d'ouvrir " + pty.nom)) << r;
    struct stat s {};
    ASSERT_EQ(::stat(pty.nom.c_str(), &s), 0);
    const group* g = ::getgrgid(s.st_gid);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(Contient(r, "(il appartient au groupe " + std::string(g->gr_name) + ")")) << r;
    EXPECT_TRUE(Contient(r, "-> sudo usermod -aG " + std::string(g->gr_name) + " nobody")) << r;
    EXPECT_TRUE(Contient(r, "reconnectez-vous")) << r;
}

// The USB facts come from sysfs: here a tree of the test's own for the pty's name, as an FTDI
// at its factory latency and as a CH340 that brltty's rule claims.
TEST(Diagnostic, LesFaitsUsbViennentDeSysfs) {
    essai::Pty pty;
    const std::string nom = fs::path(pty.nom).filename().string();
    const fs::path racine = fs::temp_directory_path() / ("diagnostic_sys_" + std::to_string(::getpid()));
    struct Cas {
        const char* vendeur;
        const char* produit;
        const char* pilote;
        const char* latence;
        std::vector<std::string> attendus;
    };
    const std::vector<Cas> cas = {
        {"0403",
         "6001",
         "ftdi_sio",
         "16",
         {"Pilote : ftdi_sio, adaptateur USB 0403:6001", "[ÉCHEC] Basse latence", "minuterie de latence 16 ms",
          "echo 1 > /sys/bus/usb-serial/devices/" + nom + "/latency_timer", "ATTR{latency_timer}=\"1\""}},
        {"1a86",
         "7523",
         "ch341-uart",
         "",
         {"adaptateur USB 1a86:7523", "[ÉCHEC] brltty est installé", "sudo apt remove brltty",
          "sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules"}},
    };
    for (const Cas& c : cas) {
        fs::remove_all(racine);
        const fs::path usb = racine / "devices" / "usb1" / "1-1";
        const fs::path interface = usb / "1-1:1.0";
        fs::create_directories(interface);
        fs::create_directories(racine / "bus" / "drivers" / c.pilote);
        fs::create_symlink(racine / "bus" / "drivers" / c.pilote, interface / "driver");
        std::ofstream(usb / "idVendor") << c.vendeur << "\n";
        std::ofstream(usb / "idProduct") << c.produit << "\n";
        if (*c.latence) std::ofstream(interface / "latency_timer") << c.latence << "\n";
        fs::create_directories(racine / "class" / "tty" / nom);
        fs::create_symlink(interface, racine / "class" / "tty" / nom / "device");
        fs::create_directories(racine / "rules");
        std::ofstream(racine / "rules" / "85-brltty.rules") << "ENV{PRODUCT}==\"1a86/7523/*\", GOTO=\"brltty\"\n";

        plat::LieuxSysteme lieux;
        lieux.sys = racine.string();
        lieux.reglesUdev = {(racine / "rules").string()};
        int code = 0;
        const std::string r = Rapport(plat::Diagnostiquer(pty.nom, lieux), &code);
        EXPECT_EQ(code, 1) << c.pilote << "\n" << r;
        for (const std::string& a : c.attendus)
            EXPECT_TRUE(Contient(r, a)) << c.pilote << ": " << a << "\n" << r;
    }
    fs::remove_all(racine);
}

// A pty whose other end echoes gives the three figures; one that stays silent, "pas de boucle".
TEST(BoucleSerie, UnEchoDonneLesTroisChiffresLeSilencePasDeBoucle) {
    essai::Pty pty;
    std::atomic<bool> fin{false};
    std::thread echo([&] {
        while (!fin) {
            pollfd p{pty.maitre, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            uint8_t t[64];
            const ssize_t n = ::read(pty.maitre, t, sizeof t);
            if (n > 0) (void)!::write(pty.maitre, t, static_cast<size_t>(n));
        }
    });
    std::string r;
    const plat::MesureBoucle m = plat::MesurerBoucle(pty.nom, 50, 5.0);
    fin = true;
    echo.join();
    EXPECT_EQ(plat::RapportBoucle(m, r), 0) << plat::Utf8De(r);
    r = plat::Utf8De(r);
    EXPECT_EQ(m.allersRetours.size(), 50u);
    for (const char* mot : {"minimum ", "médiane ", "maximum ", "un programme de 10 Ko prendrait environ "}) {
        EXPECT_TRUE(Contient(r, mot)) << mot << "\n" << r;
    }

    essai::Pty muet;
    const plat::MesureBoucle rien = plat::MesurerBoucle(muet.nom);
    std::string s;
    EXPECT_EQ(plat::RapportBoucle(rien, s), 1);
    EXPECT_TRUE(Contient(plat::Utf8De(s), "pas de boucle")) << plat::Utf8De(s);
    EXPECT_TRUE(Contient(plat::Utf8De(s), "reliez TX à RX")) << plat::Utf8De(s);
}

}  // namespace

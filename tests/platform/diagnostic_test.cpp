// kestran --diagnostic's checks against the situations a user meets: no device, no right to it,
// another program holding it or its peer holding the other end, a healthy line, the facts of a USB adapter in sysfs,
// and the loop measure over a wire that echoes or stays silent.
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
#include <functional>
#include <thread>

#include "base/cp437.h"
#include "platform/boucle_serie.h"
#include "platform/diagnostic_droits.h"
#include "tests/platform/pty_test.h"

namespace {

namespace fs = std::filesystem;

// Checks the serial port diagnosis and the loop measure by building real situations and reading
// the French report they produce. Most tests open a pseudo-terminal, arrange what surrounds it (a
// child process holding it, owner and mode, a made-up sysfs tree), run the checks on its path, and
// pass the results through a helper that returns the report as UTF-8 together with its exit code.
// Others feed the advice or the estimate with hand-made values. Trees under the temporary folder
// are deleted by the tests that build them, and child processes are killed or waited for.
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
    // Starts at 1 so that the 0 expected below has to come from the report itself.
    int code = 1;
    const std::string r = Rapport(plat::Diagnostiquer(pty.nom), &code);
    EXPECT_EQ(code, 0) << r;
    EXPECT_FALSE(Contient(r, "ÉCHEC")) << r;
    EXPECT_TRUE(Contient(r, "Vous pouvez ouvrir " + pty.nom)) << r;
    EXPECT_TRUE(Contient(r, "DTR et RTS")) << r;
    EXPECT_TRUE(Contient(r, "[ok]    Pseudo-terminal : ni adaptateur ni pilote série.")) << r;
    EXPECT_FALSE(Contient(r, "inconnu")) << r;
}

// A second process holds the lock: it is named, and the fix says to close it. A third holds the
// pty's other end, as a simulated DAI does: it is the peer, named apart and not to be closed.
TEST(Diagnostic, UnPortVerrouilleNommeLeProgrammeQuiLeTientEtLePairAPart) {
    essai::Pty pty;
    // Forks a helper process: the parent gets the pid back at once, while the child stays inside
    // the lambda until it is killed. The name given through prctl is the one the report is
    // expected to print. Should pause return, _exit ends the child without running the test
    // program's exit handlers.
    const auto enfant = [&](const char* nom, bool verrouiller, int tube) {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::prctl(PR_SET_NAME, nom);
        // One byte tells the parent that the child is in place: o when it is ready, n when it
        // could not open or lock the port.
        char pret = 'o';
        if (verrouiller) {
            ::close(pty.maitre);  // a program on the line holds only its own end
            // O_NOCTTY keeps the pty from becoming the child's controlling terminal.
            const int fd = ::open(pty.nom.c_str(), O_RDWR | O_NOCTTY);
            // The lock belongs to this open descriptor, so it lasts as long as the paused child
            // lives. LOCK_NB makes a refused lock come back as n instead of leaving the parent
            // waiting for its byte.
            pret = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'o' : 'n';
        }
        (void)!::write(tube, &pret, 1);
        ::pause();
        ::_exit(0);
    };
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t verrou = enfant("verrouilleur", true, tube[1]);
    // This child does not close the master descriptor it inherited through fork, and that is what
    // makes it the holder of the other end.
    const pid_t pair = enfant("pairdai", false, tube[1]);
    char pret[2] = {};
    // The two blocking reads hold the diagnosis back until both children have reported. The bytes
    // may come in either order, which does not matter since both must be o.
    ASSERT_EQ(::read(tube[0], &pret[0], 1), 1);
    ASSERT_EQ(::read(tube[0], &pret[1], 1), 1);
    int code = 0;
    const std::string r = Rapport(plat::Diagnostiquer(pty.nom), &code);
    // The children would pause forever, so they are killed and reaped here, before the assertion
    // on their readiness can leave the test.
    for (const pid_t p : {verrou, pair}) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
    }
    ::close(tube[0]);
    ::close(tube[1]);
    ASSERT_EQ(std::string(pret, 2), "oo");
    EXPECT_EQ(code, 1);
    const std::string verrouilleur = "verrouilleur (processus " + std::to_string(verrou) + ")";
    const std::string pairdai = "pairdai (processus " + std::to_string(pair) + ")";
    EXPECT_TRUE(Contient(r, "est réservé par un autre programme : " + verrouilleur + ".\n")) << r;
    EXPECT_TRUE(Contient(r, "-> Fermez ce programme")) << r;
    EXPECT_TRUE(Contient(r, "[ok]    L'autre bout de ce pseudo-terminal : " + pairdai)) << r;
    // First and last occurrence coincide, so the name appears once, in the line about the other
    // end.
    EXPECT_EQ(r.find("pairdai"), r.rfind("pairdai")) << "the peer is not among the programs to close\n" << r;
}

// As a user outside the device's group, run as nobody: the report comes back through a pipe, so
// that no folder of the test machine has to be open to nobody. A group that may open the device
// is the one to join; a device only root may open gets the udev rule, never root's group.
TEST(Diagnostic, SansLeDroitDOuvrirLeConseilSuitLesDroitsDuGroupe) {
    // Root is needed twice: to give the pty to another group, and to let the child change its
    // identity.
    if (::getuid() != 0) GTEST_SKIP() << "needs root, to become nobody";
    const passwd* personne = ::getpwnam("nobody");
    if (!personne) GTEST_SKIP() << "no user nobody";
    const group* g = ::getgrnam("dialout");
    if (!g) GTEST_SKIP() << "no group dialout";
    const std::string groupe = g->gr_name;
    essai::Pty pty;
    ASSERT_EQ(::chown(pty.nom.c_str(), 0, g->gr_gid), 0);
    // With 0660 the group may open the device, so joining it is the cure; with 0600 the group has
    // no bits, and joining it would change nothing.
    for (const mode_t mode : {0660, 0600}) {
        ::chmod(pty.nom.c_str(), mode);
        int tube[2];
        ASSERT_EQ(::pipe(tube), 0);
        // Giving up root cannot be undone in a process, so a child does it and the parent stays
        // root for the next mode. The child makes no test assertions: it sends the text through
        // the pipe and the code as its exit status, and the parent judges both.
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            ::close(tube[0]);
            // The group has to change first: once the user is nobody, the process no longer has
            // the right to change its group.
            if (::setgid(personne->pw_gid) != 0 || ::setuid(personne->pw_uid) != 0) ::_exit(3);
            int code = 0;
            const std::string r = Rapport(plat::Diagnostiquer(pty.nom), &code);
            // A pipe may accept less than asked, so the loop goes on from the first byte not yet
            // written.
            for (size_t fait = 0; fait < r.size();) {
                const ssize_t n = ::write(tube[1], r.data() + fait, r.size() - fait);
                if (n <= 0) ::_exit(4);
                fait += static_cast<size_t>(n);
            }
            ::_exit(code);
        }
        ::close(tube[1]);
        std::string r;
        char tampon[4096];
        // Reads until end of file, which comes only because the parent has closed its own writing
        // end and the child's closes on exit. Reading before waitpid also matters: a child blocked
        // on a full pipe would otherwise never end.
        for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
            r.append(tampon, static_cast<size_t>(n));
        ::close(tube[0]);
        int statut = 0;
        ::waitpid(enfant, &statut, 0);
        // The mode is printed in decimal in failure messages: 0660 shows as 432 and 0600 as 384.
        const std::string cas = "mode " + std::to_string(mode) + "\n" + r;
        ASSERT_TRUE(WIFEXITED(statut)) << cas;
        // 1 is the report's own failure code; 3 and 4 would mean that the child could not change
        // identity or write its report.
        EXPECT_EQ(WEXITSTATUS(statut), 1) << cas;
        EXPECT_TRUE(Contient(r, "Vous n'avez pas le droit d'ouvrir " + pty.nom)) << cas;
        if (mode == 0660) {
            EXPECT_TRUE(Contient(r, "(il appartient au groupe " + groupe + ")")) << cas;
            EXPECT_TRUE(Contient(r, "-> sudo usermod -aG " + groupe + " nobody")) << cas;
            EXPECT_TRUE(Contient(r, "reconnectez-vous")) << cas;
        } else {
            EXPECT_TRUE(Contient(r, "seul root peut l'ouvrir")) << cas;
            EXPECT_TRUE(Contient(r, "GROUP=\"dialout\", MODE=\"0660\"")) << cas;
            EXPECT_FALSE(Contient(r, "il appartient au groupe")) << cas;
        }
    }
}

// The advice from the owner, the group and the bits alone, as the user would read it.
TEST(Diagnostic, LeConseilDesDroitsSelonProprietaireGroupeEtMode) {
    // attendus lists fragments the report must contain, exclus those it must not, so that a case
    // also catches advice meant for another situation.
    struct Cas {
        const char* proprietaire;
        const char* groupe;
        unsigned mode;
        bool inscrit;
        std::vector<std::string> attendus;
        std::vector<std::string> exclus;
    };
    // The table's cases give no USB ids, so the expected rule recognises the device by its kernel
    // name.
    const std::string regle = "SUBSYSTEM==\"tty\", KERNEL==\"ttyUSB0\", GROUP=\"dialout\", MODE=\"0660\"";
    // Group advice needs a group other than root with both read and write. Thus root:root 0660
    // gets the udev rule although its group has the bits, and root:uucp 0640 gets it because the
    // group can only read. A user already enrolled is told to log in again, and with 0666 the bits
    // explain nothing, so the advice turns to the access control list.
    const std::vector<Cas> cas = {
        {"root",
         "dialout",
         0660,
         false,
         {"(il appartient au groupe dialout)", "-> sudo usermod -aG dialout alice"},
         {"udev"}},
        {"root", "dialout", 0660, true, {"membre de son groupe dialout", "reconnectez-vous"}, {"usermod"}},
        {"root",
         "root",
         0600,
         false,
         {"seul root peut l'ouvrir (crw------- root root)", regle, "udevadm control --reload",
          "sudo chgrp dialout /dev/ttyUSB0 && sudo chmod 660"},
         {"-aG root"}},
        {"root", "root", 0660, false, {"seul root peut l'ouvrir", regle}, {"-aG root", "groupe root"}},
        {"root",
         "dialout",
         0600,
         false,
         {"seul root peut l'ouvrir (crw------- root dialout)", regle},
         {"-> sudo usermod", "il appartient au groupe"}},
        {"root", "uucp", 0640, false, {"seul root peut l'ouvrir (crw-r----- root uucp)", regle}, {"uucp alice"}},
        {"bob", "bob", 0600, false, {"seul son propriétaire, bob, peut l'ouvrir", regle}, {"-aG bob"}},
        {"root",
         "dialout",
         0666,
         false,
         {"bien que ses droits (crw-rw-rw-) le permettent", "getfacl /dev/ttyUSB0"},
         {"usermod"}},
    };
    for (const Cas& c : cas) {
        plat::DroitsPeripherique d;
        d.chemin = "/dev/ttyUSB0";
        d.proprietaire = c.proprietaire;
        d.groupe = c.groupe;
        d.groupeRoot = std::string(c.groupe) == "root";
        d.mode = c.mode;
        d.utilisateur = "alice";
        d.inscritAuGroupe = c.inscrit;
        d.noyau = "ttyUSB0";
        const std::string r = Rapport({plat::AvisDroits(d)});
        // Heads the failure messages with owner, group and mode, the mode in decimal: 0640 appears
        // as 416.
        const std::string nom = std::string(c.proprietaire) + ":" + c.groupe + " " + std::to_string(c.mode) + "\n" + r;
        EXPECT_TRUE(Contient(r, "[ÉCHEC] Vous n'avez pas le droit d'ouvrir /dev/ttyUSB0")) << nom;
        for (const std::string& a : c.attendus)
            EXPECT_TRUE(Contient(r, a)) << a << "\n" << nom;
        for (const std::string& e : c.exclus)
            EXPECT_FALSE(Contient(r, e)) << e << "\n" << nom;
    }
    // Of a USB adapter, the rule names its ids, which stay the same on another port.
    plat::DroitsPeripherique usb{"/dev/ttyUSB0", "root", "root", true, 0600, "alice", false, "0403", "6001", "ttyUSB0"};
    const std::string r = Rapport({plat::AvisDroits(usb)});
    EXPECT_TRUE(Contient(r, "ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", GROUP=\"dialout\"")) << r;
}

// The USB facts come from sysfs: here a tree of the test's own for the pty's name, as an FTDI
// at its factory latency and as a CH340 that brltty's rule claims.
TEST(Diagnostic, LesFaitsUsbViennentDeSysfs) {
    essai::Pty pty;
    // sysfs files a tty under the last component of its path, so /dev/pts/3 would be looked up as
    // 3.
    const std::string nom = fs::path(pty.nom).filename().string();
    // The process id in the folder name keeps two runs at the same time out of each other's tree.
    const fs::path racine = fs::temp_directory_path() / ("diagnostic_sys_" + std::to_string(::getpid()));
    struct Cas {
        const char* vendeur;
        const char* produit;
        const char* pilote;
        // Empty when the adapter has no latency timer; the latency_timer file is then not created.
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
        // Starts each case from an empty tree, since create_symlink throws when the link of the
        // previous case is still there.
        fs::remove_all(racine);
        // Follows the layout of sysfs: the USB device's folder carries the ids, and the interface
        // folder below it carries the driver link and the latency timer. The ids are therefore
        // found one level above the place the tty points to.
        const fs::path usb = racine / "devices" / "usb1" / "1-1";
        const fs::path interface = usb / "1-1:1.0";
        fs::create_directories(interface);
        fs::create_directories(racine / "bus" / "drivers" / c.pilote);
        // The driver is named by the last component of the link's target, so the target folder can
        // stay empty.
        fs::create_symlink(racine / "bus" / "drivers" / c.pilote, interface / "driver");
        std::ofstream(usb / "idVendor") << c.vendeur << "\n";
        std::ofstream(usb / "idProduct") << c.produit << "\n";
        if (*c.latence) std::ofstream(interface / "latency_timer") << c.latence << "\n";
        fs::create_directories(racine / "class" / "tty" / nom);
        // This link is the way from the tty's name to the adapter; the driver, the ids and the
        // timer are reached through it.
        fs::create_symlink(interface, racine / "class" / "tty" / nom / "device");
        fs::create_directories(racine / "rules");
        // The rule is present in both cases but names 1a86/7523 only, the ids of the second
        // adapter.
        std::ofstream(racine / "rules" / "85-brltty.rules") << "ENV{PRODUCT}==\"1a86/7523/*\", GOTO=\"brltty\"\n";

        // Points the checks at the tree above instead of the machine's own sysfs and udev rules.
        plat::LieuxSysteme lieux;
        lieux.sys = racine.string();
        lieux.reglesUdev = {(racine / "rules").string()};
        int code = 0;
        const std::string r = Rapport(plat::Diagnostiquer(pty.nom, lieux), &code);
        // Both cases must fail, the first for its 16 ms timer and the second for brltty's rule.
        EXPECT_EQ(code, 1) << c.pilote << "\n" << r;
        for (const std::string& a : c.attendus)
            EXPECT_TRUE(Contient(r, a)) << c.pilote << ": " << a << "\n" << r;
    }

    // A built-in UART: the serial core's "port" and "ctrl" layers stand between its tty and the
    // driver that knows the chip, which is the one named.
    fs::remove_all(racine);
    const fs::path carte = racine / "devices" / "pnp0" / "00:04";
    const fs::path port = carte / "00:04:0" / "00:04:0.0";
    fs::create_directories(port);
    // Three nested folders, each with its own driver link. The tty points to the innermost, whose
    // driver is port, so the search has to climb past ctrl to reach serial.
    for (const auto& [ou, pilote] : {std::pair{carte, "serial"}, {carte / "00:04:0", "ctrl"}, {port, "port"}}) {
        fs::create_directories(racine / "bus" / "drivers" / pilote);
        fs::create_symlink(racine / "bus" / "drivers" / pilote, ou / "driver");
    }
    fs::create_directories(racine / "class" / "tty" / nom);
    fs::create_symlink(port, racine / "class" / "tty" / nom / "device");
    plat::LieuxSysteme lieux;
    // Only the sysfs root is replaced here, and the checks below look at nothing but the driver's
    // name.
    lieux.sys = racine.string();
    const std::string r = Rapport(plat::Diagnostiquer(pty.nom, lieux));
    EXPECT_TRUE(Contient(r, "[ok]    Pilote : serial.")) << r;
    EXPECT_FALSE(Contient(r, "Pilote : port")) << r;
    fs::remove_all(racine);
}

// The whole report, line for line, for the paths through the checks that a test can build: no
// device (and brltty's rule waiting for it), a path that is no device, a healthy pty, and a pty
// behind a USB adapter with a slow latency timer or with brltty in its way.
TEST(Diagnostic, LeRapportEntierSelonLeCas) {
    essai::Pty pty;
    const std::string nom = fs::path(pty.nom).filename().string();
    const fs::path racine = fs::temp_directory_path() / ("diagnostic_rapport_" + std::to_string(::getpid()));
    fs::remove_all(racine);
    fs::create_directories(racine / "rules");
    // A path that exists but is an ordinary file, for the case that must be told apart from a
    // missing device.
    std::ofstream(racine / "fichier") << "x";
    // Puts the pty behind a USB adapter. The device folder is named after the vendor, so two
    // adapters can be built in one tree; a second call with the same vendor would throw on the
    // existing driver link.
    const auto adaptateur = [&](const char* vendeur, const char* produit, const char* latence) {
        const fs::path usb = racine / "devices" / vendeur;
        fs::create_directories(usb / "1.0");
        fs::create_directories(racine / "drivers" / "usbserie");
        fs::create_symlink(racine / "drivers" / "usbserie", usb / "1.0" / "driver");
        std::ofstream(usb / "idVendor") << vendeur << "\n";
        std::ofstream(usb / "idProduct") << produit << "\n";
        if (*latence) std::ofstream(usb / "1.0" / "latency_timer") << latence << "\n";
        // Drops the previous tty entry so that its device link can be made anew towards this
        // adapter.
        fs::remove_all(racine / "class");
        fs::create_directories(racine / "class" / "tty" / nom);
        fs::create_symlink(usb / "1.0", racine / "class" / "tty" / nom / "device");
    };
    const auto regleBrltty = [&] {
        std::ofstream(racine / "rules" / "85-brltty.rules") << "ENV{PRODUCT}==\"1a86/7523/*\"\n";
    };
    // sys, dev and the rules all lie under the test's folder: the reports are compared whole, and
    // an adapter or a brltty rule of the test machine must not add lines to them.
    plat::LieuxSysteme lieux;
    lieux.sys = racine.string();
    lieux.dev = (racine / "dev").string();
    lieux.reglesUdev = {(racine / "rules").string()};
    const std::string pts = pty.nom;
    const std::string regle = (racine / "rules" / "85-brltty.rules").string();
    struct Cas {
        const char* quoi;
        std::function<void()> preparer;
        std::string port;
        std::string attendu;
    };
    // The order of the cases matters, since they share one tree and preparer changes it only when
    // the case runs. The brltty rule written by the second case is still there for the plain file,
    // whose report must not mention it; the pty case deletes it, and the last case writes it
    // again.
    const std::vector<Cas> cas = {
        {"absent", [] {}, "/dev/absent-de-ce-test",
         "[ÉCHEC] Le périphérique /dev/absent-de-ce-test n'existe pas.\n"
         "        -> Branchez l'adaptateur ; kestran --list-ports donne les noms présents sur cette machine.\n"},
        {"absent avec brltty", regleBrltty, "/dev/absent-de-ce-test",
         "[ÉCHEC] Le périphérique /dev/absent-de-ce-test n'existe pas.\n"
         "        -> Branchez l'adaptateur ; kestran --list-ports donne les noms présents sur cette machine.\n"
         "[ÉCHEC] brltty est installé avec sa règle pour les adaptateurs CH340 (1a86:7523) : " +
             regle +
             " ; il leur prend le port dès qu'ils sont branchés.\n"
             "        -> Si vous n'utilisez pas de plage braille : sudo apt remove brltty\n"
             "        -> Sinon, masquez sa règle : sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules\n"},
        {"pas un périphérique", [] {}, (racine / "fichier").string(),
         "[ÉCHEC] " + (racine / "fichier").string() +
             " n'est pas un périphérique série.\n"
             "        -> kestran --list-ports donne les ports série de cette machine.\n"},
        {"pty", [&] { fs::remove(racine / "rules" / "85-brltty.rules"); }, pts,
         "[ok]    Pseudo-terminal : ni adaptateur ni pilote série.\n"
         "[ok]    Vous pouvez ouvrir " +
             pts +
             ", et c'est un terminal.\n"
             "[ok]    Aucun autre programme ne réserve " +
             pts +
             ".\n"
             "[ok]    DTR et RTS : sans objet, ce périphérique n'a pas de lignes de modem (pseudo-terminal).\n"
             "[ok]    Basse latence : sans objet ici.\n"},
        {"FTDI lent", [&] { adaptateur("0403", "6001", "16"); }, pts,
         "[ok]    Pilote : usbserie, adaptateur USB 0403:6001.\n"
         "[ok]    Vous pouvez ouvrir " +
             pts + ", et c'est un terminal.\n[ok]    Aucun autre programme ne réserve " + pts +
             ".\n"
             "[ok]    DTR et RTS : sans objet, ce périphérique n'a pas de lignes de modem (pseudo-terminal).\n"
             "[ÉCHEC] Basse latence : sans objet ici, minuterie de latence 16 ms : trop lente pour le service de "
             "fichiers.\n"
             "        -> L'adaptateur USB-série " +
             pts +
             " retient les octets reçus jusqu'à 16 ms (sa minuterie de latence) : chaque octet d'un chargement "
             "coûte alors autant.\n"
             "        -> Pour ce branchement, en root : echo 1 > /sys/bus/usb-serial/devices/" +
             nom +
             "/latency_timer\n"
             "        -> Pour toujours, une règle udev (par exemple /etc/udev/rules.d/99-kestran.rules) :\n"
             "        -> SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", ATTR{latency_timer}=\"1\"\n"},
        {"CH340 et brltty", [&] { adaptateur("1a86", "7523", ""), regleBrltty(); }, pts,
         "[ok]    Pilote : usbserie, adaptateur USB 1a86:7523.\n"
         "[ok]    Vous pouvez ouvrir " +
             pts + ", et c'est un terminal.\n[ok]    Aucun autre programme ne réserve " + pts +
             ".\n"
             "[ÉCHEC] brltty est installé avec sa règle pour les adaptateurs CH340 (1a86:7523) : " +
             regle +
             ".\n"
             "        -> Si vous n'utilisez pas de plage braille : sudo apt remove brltty\n"
             "        -> Sinon, masquez sa règle : sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules\n"
             "[ok]    DTR et RTS : sans objet, ce périphérique n'a pas de lignes de modem (pseudo-terminal).\n"
             "[ok]    Basse latence : sans objet ici.\n"},
    };
    for (const Cas& c : cas) {
        c.preparer();
        // Compares the complete text, so a line added, lost or moved fails the case as much as a
        // changed word.
        EXPECT_EQ(Rapport(plat::Diagnostiquer(c.port, lieux)), c.attendu) << c.quoi;
    }
    fs::remove_all(racine);
}

// The estimate for 10 KB: per byte, the median round trip, the ACK's character and the DAI's own
// 0.15 ms, as a load on daisim shows them.
TEST(BoucleSerie, LEstimationCompteLAllerRetourLACKEtLeTravailDuDai) {
    // The first list is unsorted on purpose of the check: in order it is 1.0, 1.1, 9.0, so the
    // median is 1.10 ms where the mean would be 3.70, and the 9 ms outlier shows up as the maximum
    // only. Between the two cases the median grows by 1.90 ms, which over 10240 bytes makes about
    // 19.5 s, the step from 23 to 43 s once rounded.
    const struct {
        std::vector<double> allersRetours;
        const char* attendu;
    } cas[] = {
        {{0.0011, 0.0010, 0.0090}, "médiane 1,10 ms, maximum 9,00 ms ; un programme de 10 Ko prendrait environ 23 s"},
        {{0.0030}, "médiane 3,00 ms, maximum 3,00 ms ; un programme de 10 Ko prendrait environ 43 s"},
    };
    for (const auto& c : cas) {
        plat::MesureBoucle m;
        m.allersRetours = c.allersRetours;
        // No line is measured here, so the flag that a loop was found is set by hand.
        m.boucle = true;
        std::string r;
        EXPECT_EQ(plat::RapportBoucle(m, r), 0);
        EXPECT_TRUE(Contient(plat::Utf8De(r), c.attendu)) << plat::Utf8De(r);
    }
}

// A pty whose other end echoes gives the three figures; one that stays silent, "pas de boucle".
TEST(BoucleSerie, UnEchoDonneLesTroisChiffresLeSilencePasDeBoucle) {
    essai::Pty pty;
    // Written by the test and read by the echo thread, hence atomic.
    std::atomic<bool> fin{false};
    std::thread echo([&] {
        while (!fin) {
            pollfd p{pty.maitre, POLLIN, 0};
            // The 20 ms limit lets the thread look at fin again when nothing arrives; a plain
            // blocking read could keep join waiting forever.
            if (::poll(&p, 1, 20) <= 0) continue;
            uint8_t t[64];
            const ssize_t n = ::read(pty.maitre, t, sizeof t);
            // Sends back just the bytes received, whatever their number, as a wire from TX to RX
            // would.
            if (n > 0) (void)!::write(pty.maitre, t, static_cast<size_t>(n));
        }
    });
    std::string r;
    const plat::MesureBoucle m = plat::MesurerBoucle(pty.nom, 50, 5.0);
    // The flag must be raised before join, as the thread leaves its loop on nothing else.
    fin = true;
    echo.join();
    EXPECT_EQ(plat::RapportBoucle(m, r), 0) << plat::Utf8De(r);
    r = plat::Utf8De(r);
    EXPECT_EQ(m.allersRetours.size(), 50u);
    for (const char* mot : {"minimum ", "médiane ", "maximum ", "un programme de 10 Ko prendrait environ "}) {
        EXPECT_TRUE(Contient(r, mot)) << mot << "\n" << r;
    }

    // Nothing reads or answers on this pty's master, so what is sent to it gets no echo.
    essai::Pty muet;
    const plat::MesureBoucle rien = plat::MesurerBoucle(muet.nom);
    EXPECT_TRUE(Contient(r, "[ok]    Boucle : 50 allers-retours")) << r;
    std::string s;
    // Silence makes the report fail with code 1, and its text must say how to wire the loop.
    EXPECT_EQ(plat::RapportBoucle(rien, s), 1);
    EXPECT_TRUE(Contient(plat::Utf8De(s), "[ÉCHEC] Boucle : pas de boucle")) << plat::Utf8De(s);
    EXPECT_TRUE(Contient(plat::Utf8De(s), "pas de boucle")) << plat::Utf8De(s);
    EXPECT_TRUE(Contient(plat::Utf8De(s), "reliez TX à RX")) << plat::Utf8De(s);
}

}  // namespace

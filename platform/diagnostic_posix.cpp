#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "platform/diagnostic.h"
#ifdef __linux__
#include <sys/sysmacros.h>  // makedev
#endif
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/cp437.h"
#include "platform/diagnostic_droits.h"
#include "platform/fichier.h"
#include "platform/latence_usb.h"
#include "platform/minuterie_latence.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

std::string LireLigneFichier(const fs::path& p) {
    std::ifstream f(p);
    std::string l;
    std::getline(f, l);
    return l;
}

struct Usb {
    std::string pilote;
    std::string vendeur;  // idVendor, "0403"
    std::string produit;  // idProduct, "6001"
};

// The serial core's own layers (Linux 6.5 and later) name no hardware: "port" and "ctrl" sit
// between a built-in UART's tty and the driver that knows the chip.
bool PiloteDuCoeurSerie(const std::string& pilote) { return pilote == "port" || pilote == "ctrl"; }

// The driver and, up the device's path in sysfs, the USB ids.
Usb FaitsUsb(const LieuxSysteme& lieux, const std::string& nom) {
    Usb u;
    std::error_code ec;
    const fs::path appareil = fs::path(lieux.sys) / "class" / "tty" / nom / "device";
    fs::path p = fs::canonical(appareil, ec);
    for (int i = 0; !ec && i < 8 && !p.empty() && p != p.root_path(); ++i, p = p.parent_path()) {
        std::error_code ec2;
        const std::string pilote = fs::read_symlink(p / "driver", ec2).filename().string();
        if (u.pilote.empty() && !ec2 && !PiloteDuCoeurSerie(pilote)) u.pilote = pilote;
        if (fs::exists(p / "idVendor")) {
            u.vendeur = LireLigneFichier(p / "idVendor");
            u.produit = LireLigneFichier(p / "idProduct");
            break;
        }
    }
    return u;
}

bool EstPseudoTerminal(const std::string& port) {
    std::error_code ec;
    return fs::canonical(port, ec).string().rfind("/dev/pts/", 0) == 0 && !ec;
}

// The number of a pty master open on `fd` of process `pid` (its "tty-index"), or -1.
int IndexMaitre(const fs::path& pid, const std::string& fd) {
    std::ifstream f(pid / "fdinfo" / fd);
    std::string ligne;
    while (std::getline(f, ligne)) {
        if (ligne.rfind("tty-index:", 0) == 0) return std::atoi(ligne.c_str() + 10);
    }
    return -1;
}

// The serial/by-id name that leads to the device, if any.
std::string NomStable(const LieuxSysteme& lieux, const std::string& port) {
    std::error_code ec;
    const fs::path cible = fs::canonical(port, ec);
    if (ec) return {};
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(lieux.dev) / "serial" / "by-id", ec)) {
        std::error_code ec2;
        if (fs::canonical(e.path(), ec2) == cible && !ec2) return e.path().string();
    }
    return {};
}

struct Detenteurs {
    std::vector<std::string> programmes;  // "name (process PID)", with the device open
    std::vector<std::string> pairs;       // the same for those holding the other end of a pty
};

// The processes that have the device open. Of a pty, the one holding its master is the peer (a
// simulated DAI, say), and not a program to close, even when it also holds the device itself.
Detenteurs TrouverDetenteurs(const LieuxSysteme& lieux, const std::string& port) {
    Detenteurs d;
    struct stat cible {};
    if (::stat(port.c_str(), &cible) != 0) return d;
    std::error_code ec;
    const fs::path canonique = fs::canonical(port, ec);
    const int indexPty = EstPseudoTerminal(port) ? std::atoi(canonique.filename().c_str()) : -1;
    for (const fs::directory_entry& pid : fs::directory_iterator(lieux.proc, ec)) {
        const std::string numero = pid.path().filename().string();
        if (numero.find_first_not_of("0123456789") != std::string::npos || numero == std::to_string(::getpid())) {
            continue;
        }
        bool tient = false, pair = false;
        std::error_code ec2;
        for (const fs::directory_entry& fd : fs::directory_iterator(pid.path() / "fd", ec2)) {
            struct stat s {};
            if (::stat(fd.path().c_str(), &s) != 0 || !S_ISCHR(s.st_mode)) continue;
            if (s.st_rdev == cible.st_rdev) tient = true;
            if (indexPty >= 0 && s.st_rdev == makedev(5, 2) &&
                IndexMaitre(pid.path(), fd.path().filename().string()) == indexPty) {
                pair = true;
            }
        }
        const std::string qui = LireLigneFichier(pid.path() / "comm") + " (processus " + numero + ")";
        if (pair) {
            d.pairs.push_back(qui);
        } else if (tient) {
            d.programmes.push_back(qui);
        }
    }
    return d;
}

bool ProgrammeEnMarche(const LieuxSysteme& lieux, const std::string& nom) {
    std::error_code ec;
    for (const fs::directory_entry& pid : fs::directory_iterator(lieux.proc, ec)) {
        if (LireLigneFichier(pid.path() / "comm") == nom) return true;
    }
    return false;
}

// A udev rule file of brltty's that claims the CH340 (1a86:7523).
std::string RegleBrltty(const LieuxSysteme& lieux) {
    for (const std::string& dossier : lieux.reglesUdev) {
        std::error_code ec;
        for (const fs::directory_entry& e : fs::directory_iterator(dossier, ec)) {
            if (e.path().filename().string().find("brltty") == std::string::npos) continue;
            std::ifstream f(e.path());
            std::stringstream s;
            s << f.rdbuf();
            if (s.str().find("1a86") != std::string::npos && s.str().find("7523") != std::string::npos) {
                return e.path().string();
            }
        }
    }
    return {};
}

std::string NomUtilisateur() {
    const passwd* p = ::getpwuid(::getuid());
    return p ? p->pw_name : std::to_string(::getuid());
}

std::string NomGroupe(gid_t g) {
    const group* gr = ::getgrgid(g);
    return gr ? gr->gr_name : std::to_string(g);
}

std::string NomProprietaire(uid_t u) {
    const passwd* p = ::getpwuid(u);
    return p ? p->pw_name : std::to_string(u);
}

// In the group database for `g`, though this login's groups lack it: a login made before the
// user joined.
bool InscritSansLeGroupe(gid_t g) {
    if (::getegid() == g) return false;
    gid_t groupes[256];
    const int n = ::getgroups(256, groupes);
    for (int i = 0; i < n; ++i) {
        if (groupes[i] == g) return false;
    }
    const passwd* p = ::getpwuid(::getuid());
    if (!p) return false;
    if (p->pw_gid == g) return true;
    const group* gr = ::getgrgid(g);
    for (char** m = gr ? gr->gr_mem : nullptr; m && *m; ++m) {
        if (std::string(*m) == p->pw_name) return true;
    }
    return false;
}

// The device under check, and what is known of it before it is opened.
struct Appareil {
    std::string chemin;
    std::string nom;  // the kernel's, "ttyUSB0"
    Usb usb;
    std::string brltty;  // brltty's rule for the CH340, or ""
    struct stat etat {};
};

std::string CheminAOuvrir(const std::string& port, std::vector<Verification>& v) {
#ifdef __APPLE__
    // A /dev/tty.* node waits in open() for carrier; its /dev/cu.* twin does not.
    if (port.rfind("/dev/tty.", 0) == 0) {
        const std::string cu = "/dev/cu." + port.substr(9);
        v.push_back(Bon(port + " : sous macOS, le nom à utiliser est " + cu + " (il n'attend pas la porteuse)."));
        return cu;
    }
#else
    (void)v;
#endif
    return port;
}

// brltty takes CH340 adapters away; `suite` ends the sentence.
Verification AvisBrltty(const std::string& regle, const std::string& suite) {
    return Echec(
        "brltty est installé avec sa règle pour les adaptateurs CH340 (1a86:7523) : " + regle + suite + ".",
        {"Si vous n'utilisez pas de plage braille : sudo apt remove brltty",
         "Sinon, masquez sa règle : sudo ln -s /dev/null /etc/udev/rules.d/" + fs::path(regle).filename().string()});
}

// 1. The device exists and is a terminal.
bool VerifierPresence(Appareil& a, std::vector<Verification>& v) {
    if (::stat(a.chemin.c_str(), &a.etat) != 0) {
        v.push_back(Echec("Le périphérique " + a.chemin + " n'existe pas.",
                          {"Branchez l'adaptateur ; kestran --list-ports donne les noms présents sur cette machine."}));
        if (!a.brltty.empty()) v.push_back(AvisBrltty(a.brltty, " ; il leur prend le port dès qu'ils sont branchés"));
        return false;
    }
    if (!S_ISCHR(a.etat.st_mode)) {
        v.push_back(Echec(a.chemin + " n'est pas un périphérique série.",
                          {"kestran --list-ports donne les ports série de cette machine."}));
        return false;
    }
    return true;
}

// 2. Its driver, and for USB what the adapter is and its stable name; nothing when nothing is
// known.
void DecrireAppareil(const Appareil& a, const LieuxSysteme& lieux, std::vector<Verification>& v) {
    std::vector<std::string> faits;
    if (!a.usb.pilote.empty()) {
        faits.push_back("pilote : " + a.usb.pilote);
    } else if (EstPseudoTerminal(a.chemin)) {
        faits.push_back("pseudo-terminal : ni adaptateur ni pilote série");
    }
    if (!a.usb.vendeur.empty()) faits.push_back("adaptateur USB " + a.usb.vendeur + ":" + a.usb.produit);
    if (const std::string stable = NomStable(lieux, a.chemin); !stable.empty()) faits.push_back("nom stable " + stable);
    if (faits.empty()) return;
    std::string quoi = Liste(faits);
    quoi[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(quoi[0])));
    v.push_back(Bon(quoi + "."));
}

Verification AvisOuverture(const Appareil& a, int err) {
    if (err != EACCES) {
        return Echec("Impossible d'ouvrir " + a.chemin + " : " + TexteErreur(err) + ".",
                     {"Débranchez et rebranchez l'adaptateur."});
    }
    DroitsPeripherique d;
    d.chemin = a.chemin;
    d.proprietaire = NomProprietaire(a.etat.st_uid);
    d.groupe = NomGroupe(a.etat.st_gid);
    d.groupeRoot = a.etat.st_gid == 0;
    d.mode = a.etat.st_mode & 0777;
    d.utilisateur = NomUtilisateur();
    d.inscritAuGroupe = InscritSansLeGroupe(a.etat.st_gid);
    d.vendeur = a.usb.vendeur;
    d.produit = a.usb.produit;
    d.noyau = a.nom;
    return AvisDroits(d);
}

// 3. The user may open it. The descriptor, or -1 once the failure is told.
int VerifierOuverture(const Appareil& a, std::vector<Verification>& v) {
    const int fd = ::open(a.chemin.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        v.push_back(AvisOuverture(a, errno));
        return -1;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        v.push_back(Echec(a.chemin + " n'est pas un terminal.", {"kestran --list-ports donne les ports série."}));
        return -1;
    }
    v.push_back(Bon("Vous pouvez ouvrir " + a.chemin + ", et c'est un terminal."));
    return fd;
}

// 4. Nobody holds its lock.
void VerifierReservation(const Appareil& a, int fd, const LieuxSysteme& lieux, std::vector<Verification>& v) {
    const Detenteurs qui = TrouverDetenteurs(lieux, a.chemin);
    if (!qui.pairs.empty()) {
        v.push_back(Bon("L'autre bout de ce pseudo-terminal : " + Liste(qui.pairs) +
                        ", le pair de la liaison (à laisser tourner)."));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string liste = Liste(qui.programmes);
        v.push_back(Echec("Le port " + a.chemin + " est réservé par un autre programme" +
                              (liste.empty() ? std::string(".") : " : " + liste + "."),
                          {"Fermez ce programme (un autre kestran, un terminal série) avant de lancer kestran."}));
        return;
    }
    v.push_back(Bon("Aucun autre programme ne réserve " + a.chemin + "."));
    ::flock(fd, LOCK_UN);
}

// 5. ModemManager probes new ttyACM devices by typing AT commands into them.
void VerifierModemManager(const Appareil& a, const LieuxSysteme& lieux, std::vector<Verification>& v) {
    if (a.nom.rfind("ttyACM", 0) != 0 || !ProgrammeEnMarche(lieux, "ModemManager")) return;
    v.push_back(
        Echec("ModemManager tourne et " + a.chemin +
                  " est un ttyACM : il y tape des commandes AT, que le BASIC du DAI reçoit.",
              {"Une règle udev, par exemple /etc/udev/rules.d/99-kestran.rules : ATTRS{idVendor}==\"" + a.usb.vendeur +
                   "\", ATTRS{idProduct}==\"" + a.usb.produit + "\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"",
               "puis : sudo udevadm control --reload et rebranchez l'adaptateur."}));
}

// 7. DTR and RTS read back raised.
void VerifierLignesModem(const Appareil& a, int fd, std::vector<Verification>& v) {
    const int lignes = TIOCM_DTR | TIOCM_RTS;
    int etat = 0;
    if (::ioctl(fd, TIOCMBIS, &lignes) != 0 || ::ioctl(fd, TIOCMGET, &etat) != 0) {
        v.push_back(Bon("DTR et RTS : sans objet, ce périphérique n'a pas de lignes de modem (pseudo-terminal)."));
    } else if ((etat & lignes) != lignes) {
        v.push_back(Echec("DTR et RTS ne restent pas levés sur " + a.chemin + ".",
                          {"Essayez un autre adaptateur : certains n'ont pas ces lignes câblées."}));
    } else {
        v.push_back(Bon("DTR et RTS sont levés."));
    }
}

// 8. Low latency, and the adapter's latency timer.
void VerifierLatence(const Appareil& a, int fd, const LieuxSysteme& lieux, std::vector<Verification>& v) {
    LatenceUsb latence;
    const bool basse = AbaisserLatence(fd, latence);
    RendreLatence(fd, latence);
    const int minuterie = LireMinuterieLatence(a.chemin, lieux.sys);
    std::string texte = basse ? "Basse latence acceptée par le pilote" : "Basse latence : sans objet ici";
    if (minuterie >= 0) texte += ", minuterie de latence " + std::to_string(minuterie) + " ms";
    if (minuterie <= kMinuterieLatenceMax) {
        v.push_back(Bon(texte + "."));
        return;
    }
    std::vector<std::string> remedes;
    for (const std::string& l : AvisMinuterieLatence(a.chemin, minuterie))
        remedes.push_back(Utf8De(l));
    v.push_back(Echec(texte + " : trop lente pour le service de fichiers.", remedes));
}

}  // namespace

std::string ProgrammesQuiTiennent(const std::string& port, const LieuxSysteme& lieux) {
    return Liste(TrouverDetenteurs(lieux, port).programmes);
}

std::vector<Verification> Diagnostiquer(const std::string& port, const LieuxSysteme& lieux) {
    std::vector<Verification> v;
    Appareil a;
    a.chemin = CheminAOuvrir(port, v);
    a.nom = NomTty(a.chemin);
    a.usb = FaitsUsb(lieux, a.nom);
    a.brltty = RegleBrltty(lieux);
    if (!VerifierPresence(a, v)) return v;
    DecrireAppareil(a, lieux, v);
    const int fd = VerifierOuverture(a, v);
    if (fd < 0) return v;
    VerifierReservation(a, fd, lieux, v);
    VerifierModemManager(a, lieux, v);
    // 6. brltty takes CH340 adapters away.
    if (a.usb.vendeur == "1a86" && a.usb.produit == "7523" && !a.brltty.empty()) v.push_back(AvisBrltty(a.brltty, ""));
    VerifierLignesModem(a, fd, v);
    VerifierLatence(a, fd, lieux, v);
    ::close(fd);
    return v;
}

}  // namespace plat

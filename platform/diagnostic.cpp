#include "platform/diagnostic.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

Verification Bon(const std::string& utf8) { return {true, Cp437(utf8), {}}; }
Verification Echec(const std::string& utf8, std::vector<std::string> remedes) {
    for (std::string& r : remedes)
        r = Cp437(r);
    return {false, Cp437(utf8), std::move(remedes)};
}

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

std::string Liste(const std::vector<std::string>& noms) {
    std::string liste;
    for (const std::string& n : noms)
        liste += (liste.empty() ? "" : ", ") + n;
    return liste;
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

}  // namespace

std::string ProgrammesQuiTiennent(const std::string& port, const LieuxSysteme& lieux) {
    return Liste(TrouverDetenteurs(lieux, port).programmes);
}

std::vector<Verification> Diagnostiquer(const std::string& port, const LieuxSysteme& lieux) {
    std::vector<Verification> v;
    std::string chemin = port;
#ifdef __APPLE__
    // A /dev/tty.* node waits in open() for carrier; its /dev/cu.* twin does not.
    if (chemin.rfind("/dev/tty.", 0) == 0) {
        const std::string cu = "/dev/cu." + chemin.substr(9);
        v.push_back(Bon(chemin + " : sous macOS, le nom à utiliser est " + cu + " (il n'attend pas la porteuse)."));
        chemin = cu;
    }
#endif
    const std::string nom = NomTty(chemin);
    const Usb usb = FaitsUsb(lieux, nom);
    const std::string idUsb = usb.vendeur.empty() ? std::string() : usb.vendeur + ":" + usb.produit;
    const std::string brltty = RegleBrltty(lieux);
    const bool ch340 = idUsb == "1a86:7523";

    // 1. The device exists and is a terminal.
    struct stat s {};
    if (::stat(chemin.c_str(), &s) != 0) {
        v.push_back(Echec("Le périphérique " + chemin + " n'existe pas.",
                          {"Branchez l'adaptateur ; kestran --list-ports donne les noms présents sur cette machine."}));
        if (!brltty.empty()) {
            v.push_back(Echec("brltty est installé avec sa règle pour les adaptateurs CH340 (1a86:7523) : " + brltty +
                                  " ; il leur prend le port dès qu'ils sont branchés.",
                              {"Si vous n'utilisez pas de plage braille : sudo apt remove brltty",
                               "Sinon, masquez sa règle : sudo ln -s /dev/null /etc/udev/rules.d/" +
                                   fs::path(brltty).filename().string()}));
        }
        return v;
    }
    if (!S_ISCHR(s.st_mode)) {
        v.push_back(Echec(chemin + " n'est pas un périphérique série.",
                          {"kestran --list-ports donne les ports série de cette machine."}));
        return v;
    }

    // 2. Its driver, and for USB what the adapter is and its stable name; nothing when nothing
    // is known.
    std::vector<std::string> faits;
    if (!usb.pilote.empty()) {
        faits.push_back("pilote : " + usb.pilote);
    } else if (EstPseudoTerminal(chemin)) {
        faits.push_back("pseudo-terminal : ni adaptateur ni pilote série");
    }
    if (!idUsb.empty()) faits.push_back("adaptateur USB " + idUsb);
    if (const std::string stable = NomStable(lieux, chemin); !stable.empty()) faits.push_back("nom stable " + stable);
    if (!faits.empty()) {
        std::string quoi = Liste(faits);
        quoi[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(quoi[0])));
        v.push_back(Bon(quoi + "."));
    }

    // 3. The user may open it.
    const int fd = ::open(chemin.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == EACCES) {
            DroitsPeripherique d;
            d.chemin = chemin;
            d.proprietaire = NomProprietaire(s.st_uid);
            d.groupe = NomGroupe(s.st_gid);
            d.groupeRoot = s.st_gid == 0;
            d.mode = s.st_mode & 0777;
            d.utilisateur = NomUtilisateur();
            d.inscritAuGroupe = InscritSansLeGroupe(s.st_gid);
            d.vendeur = usb.vendeur;
            d.produit = usb.produit;
            d.noyau = nom;
            v.push_back(AvisDroits(d));
        } else {
            v.push_back(Echec("Impossible d'ouvrir " + chemin + " : " + TexteErreur(err) + ".",
                              {"Débranchez et rebranchez l'adaptateur."}));
        }
        return v;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        v.push_back(Echec(chemin + " n'est pas un terminal.", {"kestran --list-ports donne les ports série."}));
        return v;
    }
    v.push_back(Bon("Vous pouvez ouvrir " + chemin + ", et c'est un terminal."));

    // 4. Nobody holds its lock.
    const Detenteurs qui = TrouverDetenteurs(lieux, chemin);
    if (!qui.pairs.empty()) {
        v.push_back(Bon("L'autre bout de ce pseudo-terminal : " + Liste(qui.pairs) +
                        ", le pair de la liaison (à laisser tourner)."));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string liste = Liste(qui.programmes);
        v.push_back(Echec("Le port " + chemin + " est réservé par un autre programme" +
                              (liste.empty() ? std::string(".") : " : " + liste + "."),
                          {"Fermez ce programme (un autre kestran, un terminal série) avant de lancer kestran."}));
    } else {
        v.push_back(Bon("Aucun autre programme ne réserve " + chemin + "."));
        ::flock(fd, LOCK_UN);
    }

    // 5. ModemManager probes new ttyACM devices by typing AT commands into them.
    if (nom.rfind("ttyACM", 0) == 0 && ProgrammeEnMarche(lieux, "ModemManager")) {
        v.push_back(
            Echec("ModemManager tourne et " + chemin +
                      " est un ttyACM : il y tape des commandes AT, que le BASIC du "
                      "DAI reçoit.",
                  {"Une règle udev, par exemple /etc/udev/rules.d/99-kestran.rules : ATTRS{idVendor}==\"" +
                       usb.vendeur + "\", ATTRS{idProduct}==\"" + usb.produit + "\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"",
                   "puis : sudo udevadm control --reload et rebranchez l'adaptateur."}));
    }

    // 6. brltty takes CH340 adapters away.
    if (ch340 && !brltty.empty()) {
        v.push_back(Echec("brltty est installé avec sa règle pour les adaptateurs CH340 (1a86:7523) : " + brltty + ".",
                          {"Si vous n'utilisez pas de plage braille : sudo apt remove brltty",
                           "Sinon, masquez sa règle : sudo ln -s /dev/null /etc/udev/rules.d/" +
                               fs::path(brltty).filename().string()}));
    }

    // 7. DTR and RTS read back raised.
    const int lignes = TIOCM_DTR | TIOCM_RTS;
    int etat = 0;
    if (::ioctl(fd, TIOCMBIS, &lignes) != 0 || ::ioctl(fd, TIOCMGET, &etat) != 0) {
        v.push_back(Bon("DTR et RTS : sans objet, ce périphérique n'a pas de lignes de modem (pseudo-terminal)."));
    } else if ((etat & lignes) != lignes) {
        v.push_back(Echec("DTR et RTS ne restent pas levés sur " + chemin + ".",
                          {"Essayez un autre adaptateur : certains n'ont pas ces lignes câblées."}));
    } else {
        v.push_back(Bon("DTR et RTS sont levés."));
    }

    // 8. Low latency, and the adapter's latency timer.
    LatenceUsb latence;
    const bool basse = AbaisserLatence(fd, latence);
    RendreLatence(fd, latence);
    const int minuterie = LireMinuterieLatence(chemin, lieux.sys);
    std::string texteLatence = basse ? "Basse latence acceptée par le pilote" : "Basse latence : sans objet ici";
    if (minuterie >= 0) texteLatence += ", minuterie de latence " + std::to_string(minuterie) + " ms";
    if (minuterie > kMinuterieLatenceMax) {
        std::vector<std::string> remedes;
        for (const std::string& l : AvisMinuterieLatence(chemin, minuterie))
            remedes.push_back(Utf8De(l));
        v.push_back(Echec(texteLatence + " : trop lente pour le service de fichiers.", remedes));
    } else {
        v.push_back(Bon(texteLatence + "."));
    }
    ::close(fd);
    return v;
}

int RapportDiagnostic(const std::vector<Verification>& verifications, std::string& sortie) {
    int code = 0;
    for (const Verification& v : verifications) {
        sortie += (v.ok ? "[ok]    " : Cp437("[ÉCHEC] ")) + v.texte + "\n";
        for (const std::string& r : v.remedes)
            sortie += "        -> " + r + "\n";
        if (!v.ok) code = 1;
    }
    return code;
}

}  // namespace plat

/*
 * Finds the serial ports under the device directory, describes their adapters from sysfs and picks
 * a port when the user named none. The stable names are gathered first, and the devices they lead
 * to are then left out of the search by name family. The listing prints that result; the choice
 * falls back on it when neither the variable nor the default port settles the matter. Nothing is
 * kept between calls, so a port plugged in meanwhile shows up at the next one.
 */
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

#include "base/cp437.h"
#include "platform/ports_serie.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// The number after the family's prefix ("ttyUSB12" in family "ttyUSB" is 12), or -1 when the
// name is not of that family.
long NumeroDansFamille(std::string_view nom, std::string_view famille) {
    // The bare prefix carries no number, so "ttyS" alone is refused.
    if (nom.size() <= famille.size() || nom.substr(0, famille.size()) != famille) return -1;
    long n = 0;
    for (char c : nom.substr(famille.size())) {
        // The bound is tested before the multiplication: n is at most 1,000,000 there, so the
        // result stays under 10,000,010 and fits even a 32-bit long. A letter after the prefix, as
        // in "ttySAC0" for "ttyS", puts the name outside the family.
        if (c < '0' || c > '9' || n > 1'000'000) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool EstPeripheriqueCaractere(const fs::path& p) {
    std::error_code ec;
    return fs::is_character_file(p, ec);  // follows links
}

// The kernel makes ttyS nodes for every port it might have, present or not. One that is really
// there reports a UART type; a driver without that query still answers as a terminal.
bool UartPresente(const fs::path& p) {
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the program's controlling terminal. A port that cannot be opened, for want of
    // rights for instance, counts as absent.
    const int fd = ::open(p.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    serial_struct infos{};
    bool presente = false;
    if (::ioctl(fd, TIOCGSERIAL, &infos) == 0) {
        presente = infos.type != PORT_UNKNOWN;
    } else {
        termios t{};
        presente = ::tcgetattr(fd, &t) == 0;
    }
    ::close(fd);
    return presente;
}

std::vector<PortSerie> NomsStables(const fs::path& racine) {
    std::vector<PortSerie> ports;
    std::error_code ec;
    // Without a by-id directory the error goes to ec and the loop has nothing to go through: the
    // list is simply empty.
    for (const fs::directory_entry& e : fs::directory_iterator(racine / "serial" / "by-id", ec)) {
        std::error_code ec2;
        if (!e.is_symlink(ec2) || !fs::exists(e.path(), ec2)) continue;  // a name left behind by its device
        fs::path cible = fs::read_symlink(e.path(), ec2);
        if (ec2) continue;
        // The links are usually relative to their own directory: "../../ttyUSB0" in
        // /dev/serial/by-id becomes /dev/ttyUSB0 once normalised. TrouverPortsSerie compares that
        // text with the device paths, so both sides must be normalised alike.
        if (cible.is_relative()) cible = e.path().parent_path() / cible;
        ports.push_back({e.path().string(), cible.lexically_normal().string()});
    }
    std::sort(ports.begin(), ports.end(), [](const PortSerie& a, const PortSerie& b) { return a.chemin < b.chemin; });
    return ports;
}

struct Famille {
    std::string_view prefixe;
    bool verifierUart;
};
// The order here is the order of the listing. The flag asks for the UART probe, which the ttyS
// nodes need because they exist without hardware.
constexpr Famille kFamilles[] = {{"ttyUSB", false}, {"ttyACM", false}, {"ttyS", true}};

std::vector<fs::path> Peripheriques(const fs::path& racine, const Famille& famille) {
    // The number travels with the path so that the sort puts ttyUSB2 before ttyUSB10, which a sort
    // by text would reverse.
    std::vector<std::pair<long, fs::path>> trouves;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(racine, ec)) {
        const long n = NumeroDansFamille(e.path().filename().string(), famille.prefixe);
        if (n < 0 || !EstPeripheriqueCaractere(e.path())) continue;
        // The probe opens the device, so it comes last, after the tests on the name and the node
        // type.
        if (famille.verifierUart && !UartPresente(e.path())) continue;
        trouves.emplace_back(n, e.path());
    }
    std::sort(trouves.begin(), trouves.end());
    std::vector<fs::path> chemins;
    for (auto& t : trouves)
        chemins.push_back(std::move(t.second));
    return chemins;
}

}  // namespace

#ifdef __APPLE__
// macOS: the cu nodes only; their tty twins wait in open() for a carrier the DAI never gives.
std::vector<PortSerie> TrouverPortsSerie(const std::string& racineDev) {
    std::vector<PortSerie> ports;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(racineDev), ec)) {
        if (e.path().filename().string().rfind("cu.", 0) == 0 && EstPeripheriqueCaractere(e.path())) {
            ports.push_back({e.path().string(), {}});
        }
    }
    std::sort(ports.begin(), ports.end(), [](const PortSerie& a, const PortSerie& b) { return a.chemin < b.chemin; });
    return ports;
}
#else
std::vector<PortSerie> TrouverPortsSerie(const std::string& racineDev) {
    const fs::path racine(racineDev);
    std::vector<PortSerie> ports = NomsStables(racine);
    // Holds the devices already shown through a by-id name, to keep one device from appearing
    // twice.
    std::set<std::string> dejaVus;
    for (const PortSerie& p : ports)
        dejaVus.insert(p.cible);
    for (const Famille& famille : kFamilles) {
        for (const fs::path& p : Peripheriques(racine, famille)) {
            if (dejaVus.count(p.lexically_normal().string()) == 0) ports.push_back({p.string(), {}});
        }
    }
    return ports;
}
#endif

namespace {

// An attribute that is missing or unreadable gives an empty string, which TexteAdaptateur leaves
// out.
std::string LireAttribut(const fs::path& fichier) {
    std::ifstream f(fichier);
    std::string ligne;
    std::getline(f, ligne);
    while (!ligne.empty() && (ligne.back() == ' ' || ligne.back() == '\r'))
        ligne.pop_back();
    return ligne;
}

// What sysfs says of a tty's adapter: its driver (ftdi_sio, cp210x, cdc_acm...), and from the USB
// device above it the maker, the product and the serial number, which tell two adapters apart.
std::string DetailsAdaptateur(const fs::path& sys, const std::string& tty) {
    const fs::path classe = sys / "class" / "tty" / tty / "device";
    std::error_code ec;
    FaitsAdaptateur f;
    const fs::path pilote = fs::read_symlink(classe / "driver", ec);
    if (!ec) f.pilote = pilote.filename().string();
    // The class entry is a link. It is resolved first so that parent_path() climbs the real device
    // tree and not the class directory.
    fs::path usb = fs::canonical(classe, ec);
    // The tty hangs some levels below its USB device, whose directory is the one with idVendor.
    // The climb stops at the first such directory, at the root, on an error or after 8 levels; a
    // built-in port thus keeps its driver name alone.
    for (int n = 0; !ec && n < 8 && !usb.empty() && usb != usb.root_path(); ++n, usb = usb.parent_path()) {
        if (!fs::exists(usb / "idVendor", ec)) continue;
        f.fabricant = LireAttribut(usb / "manufacturer");
        f.produit = LireAttribut(usb / "product");
        f.serie = LireAttribut(usb / "serial");
        break;
    }
    return TexteAdaptateur(f);
}

// A by-id name says nothing of the family, so the name is judged on the device it leads to.
bool EstAdaptateurUsb(const PortSerie& p) {
    const std::string nom = fs::path(p.cible.empty() ? p.chemin : p.cible).filename().string();
    return NumeroDansFamille(nom, "ttyUSB") >= 0 || NumeroDansFamille(nom, "ttyACM") >= 0 ||
           nom.rfind("cu.usb", 0) == 0;
}

}  // namespace

int ListerPortsSerie(std::ostream& sortie, const std::string& racineDev, const std::string& racineSys) {
    const std::vector<PortSerie> ports = TrouverPortsSerie(racineDev);
    if (ports.empty()) {
        sortie << "Aucun port série trouvé (l'adaptateur USB est-il branché ?).\n";
        return 0;
    }
    for (const PortSerie& p : ports) {
        sortie << p.chemin;
        if (!p.cible.empty()) sortie << " -> " << p.cible;
        // sysfs knows the device name, not the by-id one, so the link's target is looked up when
        // there is one.
        const std::string tty = fs::path(p.cible.empty() ? p.chemin : p.cible).filename().string();
        if (const std::string details = DetailsAdaptateur(racineSys, tty); !details.empty())
            sortie << "  (" << details << ")";
        sortie << '\n';
    }
    return static_cast<int>(ports.size());
}

ChoixPort ChoisirPort(const std::string& parDefaut, const char* variable, const std::string& racineDev) {
    const std::string autre =
        " ; --port PÉRIPHÉRIQUE ou KESTRAN_PORT en choisit un autre, et kestran --list-ports "
        "liste ceux de cette machine.";
    // A variable set to an empty string counts as unset. A value is taken as it stands, with no
    // look at whether the port exists.
    if (variable && *variable)
        return {variable, Cp437(std::string("KESTRAN_PORT choisit le port ") + variable + autre), true};
    const ChoixPort normal{parDefaut, Cp437(parDefaut + " est le port par défaut" + autre), false};
    const fs::path defaut(parDefaut);
    // The node of a ttyS port proves nothing by itself, so such a default must also pass the UART
    // probe; for other names the character device is enough.
    const bool present = NumeroDansFamille(defaut.filename().string(), "ttyS") >= 0
                             ? EstPeripheriqueCaractere(defaut) && UartPresente(defaut)
                             : EstPeripheriqueCaractere(defaut);
    if (present) return normal;
    std::vector<PortSerie> usb;
    for (const PortSerie& p : TrouverPortsSerie(racineDev)) {
        if (EstAdaptateurUsb(p)) usb.push_back(p);
    }
    // With two adapters there is no telling which is meant, so the default stays, as it does with
    // none. An adapter's by-id name and its device count once, since the list does not repeat the
    // device.
    if (usb.size() != 1) return normal;
    return {usb[0].chemin,
            Cp437("Le port par défaut " + parDefaut +
                  " est absent : kestran prend le seul adaptateur USB-série branché, " + usb[0].chemin + autre),
            true};
}

}  // namespace plat

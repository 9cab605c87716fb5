/*
 * Finds how long a USB-serial adapter may hold received bytes and words the notice for a slow one.
 * Both jobs first reduce the given path to the bare tty name, because sysfs files the timer under
 * that name. The caller carries the milliseconds from the reading to the notice.
 */
#include <filesystem>
#include <fstream>

#include "base/cp437.h"
#include "platform/minuterie_latence.h"

namespace plat {

namespace fs = std::filesystem;

std::string NomTty(const std::string& peripherique) {
    std::error_code ec;
    // A path that cannot be resolved keeps its own last part, so an unplugged adapter still gives
    // a name.
    const fs::path reel = fs::canonical(peripherique, ec);
    return (ec ? fs::path(peripherique) : reel).filename().string();
}

int LireMinuterieLatence(const std::string& peripherique, const std::string& racineSys) {
    const std::string nom = NomTty(peripherique);
    if (nom.empty()) return -1;
    const fs::path racine(racineSys);
    for (const fs::path& p : {racine / "class" / "tty" / nom / "device" / "latency_timer",
                              racine / "bus" / "usb-serial" / "devices" / nom / "latency_timer"}) {
        std::ifstream f(p);
        int ms = -1;
        // A missing file fails here like unreadable text, and the next place is tried.
        if (f >> ms && ms >= 0) return ms;
    }
    return -1;
}

std::vector<std::string> AvisMinuterieLatence(const std::string& peripherique, int ms) {
    if (ms <= kMinuterieLatenceMax) return {};
    const std::string nom = NomTty(peripherique);
    return {
        Cp437("L'adaptateur USB-série " + peripherique + " retient les octets reçus jusqu'à " + std::to_string(ms) +
              " ms (sa minuterie de latence) : chaque octet d'un chargement coûte alors autant."),
        Cp437("Pour ce branchement, en root : echo 1 > /sys/bus/usb-serial/devices/" + nom + "/latency_timer"),
        Cp437("Pour toujours, une règle udev (par exemple /etc/udev/rules.d/99-kestran.rules) :"),
        "SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", ATTR{latency_timer}=\"1\"",
    };
}

}  // namespace plat

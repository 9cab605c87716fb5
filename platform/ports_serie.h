// The serial devices of this machine, for a user who does not know which name their adapter got:
// the stable names under serial/by-id first (they say which adapter is which), then the
// USB adapters, the USB modems (CDC-ACM) and the built-in ports that really have a UART.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace plat {

struct PortSerie {
    std::string chemin;
    std::string cible;  // where a serial/by-id name leads; empty for a device itself
};

// Looks under `racineDev` (/dev on a real machine; a test points it at a tree of its own).
// A device already shown as the target of a by-id name is not repeated.
std::vector<PortSerie> TrouverPortsSerie(const std::string& racineDev = "/dev");
// Prints one port a line, with what the system says of its adapter (the driver, the USB maker and
// product, the serial number, read under `racineSys`), or a French line saying there is none;
// returns the number of ports.
int ListerPortsSerie(std::ostream& sortie, const std::string& racineDev = "/dev",
                     const std::string& racineSys = "/sys");

// The port kestran opens when no --port is given, and the line that says so (code page 437).
struct ChoixPort {
    std::string port;
    std::string avis;
    bool deduit = false;  // not the plain default: the user is told at start-up too
};
// `variable` is KESTRAN_PORT's value (nullptr when unset), which wins. Else on Windows the first
// COM port present, or COM1 when there is none; elsewhere `parDefaut` when it is there, or the one
// USB-serial adapter when exactly one is plugged in, or `parDefaut` still (its error then says
// what to do).
ChoixPort ChoisirPort(const std::string& parDefaut, const char* variable, const std::string& racineDev = "/dev");

}  // namespace plat

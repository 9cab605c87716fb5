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
// Prints one port a line, or a French line saying there is none; returns the number of ports.
int ListerPortsSerie(std::ostream& sortie, const std::string& racineDev = "/dev");

}  // namespace plat

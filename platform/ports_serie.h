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

// What the system says of a port's adapter, each part empty when it is not known.
struct FaitsAdaptateur {
    std::string pilote;     // "ftdi_sio", "FTDIBUS"
    std::string fabricant;  // "FTDI"
    std::string produit;    // "FT232R USB UART", "USB Serial Port (COM5)"
    std::string usb;        // "0403:6001"
    std::string serie;      // the adapter's serial number, which tells two of a kind apart
};
// "pilote ftdi_sio, FTDI, FT232R USB UART, USB 0403:6001, n° de série A50285BI" (UTF-8).
std::string TexteAdaptateur(const FaitsAdaptateur& f);
// The USB ids and serial number in a Windows device instance ID ("USB\VID_0403&PID_6001\A50285BI",
// "FTDIBUS\VID_0403+PID_6001+A50285BIA\0000"); nothing of a device that is not USB.
FaitsAdaptateur FaitsInstanceWindows(const std::string& instance);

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

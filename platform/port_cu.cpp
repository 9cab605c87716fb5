#include "platform/port_cu.h"

namespace plat {

std::string PortAOuvrir(const std::string& port) {
#ifdef __APPLE__
    const std::string tty = "/dev/tty.";
    if (port.rfind(tty, 0) == 0) return "/dev/cu." + port.substr(tty.size());
#endif
#ifdef _WIN32
    // "COM13:", as the old DOS names were written, is COM13.
    if (port.size() > 1 && port.back() == ':') return port.substr(0, port.size() - 1);
#endif
    return port;
}

}  // namespace plat

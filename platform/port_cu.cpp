/*
 * Swaps a leading /dev/tty. for /dev/cu. on macOS; other paths pass through unchanged.
 */
#include "platform/port_cu.h"

namespace plat {

std::string PortAOuvrir(const std::string& port) {
#ifdef __APPLE__
    const std::string tty = "/dev/tty.";
    if (port.rfind(tty, 0) == 0) return "/dev/cu." + port.substr(tty.size());
#endif
    return port;
}

}  // namespace plat

// macOS gives every serial device two nodes: /dev/tty.X waits in open() until the modem's
// carrier comes, /dev/cu.X does not. The DAI gives no carrier, so only the cu node works.
#pragma once

#include <string>

namespace plat {

// The node to open for `port`: on macOS, /dev/tty.X becomes /dev/cu.X; on Windows a trailing colon
// goes ("COM13:" is COM13); elsewhere `port` itself.
std::string PortAOuvrir(const std::string& port);

}  // namespace plat

// Windows drivers take no latency request from a program: the FTDI latency timer is a setting of
// the port in the Device Manager (read by minuterie_latence_win32).
#include "platform/latence_usb.h"

namespace plat {

bool AbaisserLatence(int /*fd*/, LatenceUsb& /*l*/) { return false; }

void RendreLatence(int /*fd*/, LatenceUsb& /*l*/) {}

}  // namespace plat

// The receive latency of a USB-serial adapter. An FTDI chip holds received bytes up to its
// latency timer (16 ms by default) before handing them over, and the file service makes one
// round trip per byte; asking the driver for low latency brings that down to about 1 ms. A pty or
// a driver that does not know the request refuses it, and that is no error.
#pragma once

namespace plat {

struct LatenceUsb {
    bool modifiee = false;  // the driver took the request; what it had before comes back at close
    int anciensDrapeaux = 0;
};

// Asks the open device `fd` for low latency. True when the driver took it (or already had it).
bool AbaisserLatence(int fd, LatenceUsb& l);
// Gives the driver back what it had before AbaisserLatence, if that changed anything.
void RendreLatence(int fd, LatenceUsb& l);

}  // namespace plat

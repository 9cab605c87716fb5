#include <sys/ioctl.h>

#include "platform/latence_usb.h"

#if defined(__linux__)
#include <linux/serial.h>
#elif defined(__APPLE__)
#include <IOKit/serial/ioss.h>
#endif

namespace plat {

#if defined(__linux__)

// ASYNC_LOW_LATENCY is in the mask that a user may set without privileges.
bool AbaisserLatence(int fd, LatenceUsb& l) {
    l = {};
    serial_struct s{};
    if (::ioctl(fd, TIOCGSERIAL, &s) != 0) return false;  // ENOTTY, EINVAL: no such knob here
    if (s.flags & ASYNC_LOW_LATENCY) return true;
    const int avant = s.flags;
    s.flags |= ASYNC_LOW_LATENCY;
    if (::ioctl(fd, TIOCSSERIAL, &s) != 0) return false;
    l.modifiee = true;
    l.anciensDrapeaux = avant;
    return true;
}

void RendreLatence(int fd, LatenceUsb& l) {
    if (!l.modifiee) return;
    l.modifiee = false;
    serial_struct s{};
    if (::ioctl(fd, TIOCGSERIAL, &s) != 0) return;
    s.flags = (s.flags & ~ASYNC_LOW_LATENCY) | (l.anciensDrapeaux & ASYNC_LOW_LATENCY);
    ::ioctl(fd, TIOCSSERIAL, &s);
}

#elif defined(__APPLE__) && defined(IOSSDATALAT)

// The data latency in microseconds; the driver has no way to read the old value back, and it
// goes back to its default when the device is closed.
bool AbaisserLatence(int fd, LatenceUsb& l) {
    l = {};
    unsigned long microsecondes = 1000;
    return ::ioctl(fd, IOSSDATALAT, &microsecondes) == 0;
}

void RendreLatence(int, LatenceUsb& l) { l = {}; }

#else

bool AbaisserLatence(int, LatenceUsb& l) {
    l = {};
    return false;
}

void RendreLatence(int, LatenceUsb& l) { l = {}; }

#endif

}  // namespace plat

// A serial device lost while kestran runs (a USB adapter unplugged, a hub reset): the work page
// says so, and the program waits for the same device to come back, then goes on where it was.
#pragma once

#include <string>

#include "platform/ligne_serie.h"

namespace con {

// How often the device's path is tried again while it is out, in seconds.
inline constexpr double kIntervalleReprise = 0.5;

// The line's loss handler (plat::LigneSerie::surPerte). Returns once the device is open again;
// Escape ends the run with `message`. Function keys are served meanwhile; other keys are dropped,
// so that nothing typed at a dead line runs once it is back.
void AttendreRetourLigne(plat::LigneSerie& ligne, const std::string& message);

}  // namespace con

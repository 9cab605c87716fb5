// The latency timer of an FTDI-style USB-serial adapter, as Linux shows it in sysfs: how long the
// chip holds received bytes before it hands them over. Read where the kernel puts it; a pty or
// a built-in port has none.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Above this many milliseconds the file service's round trips slow down noticeably.
inline constexpr int kMinuterieLatenceMax = 2;

// The tty's name behind `peripherique` (through links such as serial/by-id): "ttyUSB0".
std::string NomTty(const std::string& peripherique);
// The timer in milliseconds, or -1 where the device has none. `racineSys` is /sys on a real
// machine; a test points it at a tree of its own.
int LireMinuterieLatence(const std::string& peripherique, const std::string& racineSys = "/sys");
// The French lines (code page 437) of the notice for a timer of `ms`: the cause and both fixes.
// Empty when the timer is low enough or unknown.
std::vector<std::string> AvisMinuterieLatence(const std::string& peripherique, int ms);

}  // namespace plat

// Kestran's command line: the serial device, a byte trace of the line, or the list of ports.
#pragma once

#include <string>
#include <vector>

namespace con {

inline constexpr const char* kPortParDefaut = "/dev/ttyS1";  // COM2

struct OptionsKestran {
    std::string port = kPortParDefaut;
    bool aide = false;
    bool listerPorts = false;
    std::string trace;  // file that the byte trace is appended to; empty: no trace
    bool portDonne = false;  // --port was on the command line
};

struct LectureOptions {
    OptionsKestran options;
    std::string erreur;  // French (code page 437); empty when the line was understood
};

// The arguments after the program's name.
LectureOptions LireOptions(const std::vector<std::string>& arguments);
std::string UsageKestran();

}  // namespace con

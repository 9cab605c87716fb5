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
    bool diagnostic = false;       // --diagnostic: check the set-up of the port, then stop
    bool boucle = false;           // --boucle: with --diagnostic, measure a TX-RX loop wire
    std::string trace;             // file that the byte trace is appended to; empty: no trace
    bool rapide = false;           // the boot commands send the fast loader builds
    bool sansCompression = false;  // --sans-compression: the fast blocks go as they are
    bool portDonne = false;        // --port was on the command line
};

struct LectureOptions {
    OptionsKestran options;
    std::string erreur;  // French (code page 437); empty when the line was understood
};

// The arguments after the program's name.
LectureOptions LireOptions(const std::vector<std::string>& arguments);
std::string UsageKestran();

}  // namespace con

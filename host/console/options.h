// Kestran's command line: only the serial device can be chosen.
#pragma once

#include <string>
#include <vector>

namespace con {

inline constexpr const char* kPortParDefaut = "/dev/ttyS1";  // COM2

struct OptionsKestran {
    std::string port = kPortParDefaut;
    bool aide = false;
};

struct LectureOptions {
    OptionsKestran options;
    std::string erreur;  // French (code page 437); empty when the line was understood
};

// The arguments after the program's name.
LectureOptions LireOptions(const std::vector<std::string>& arguments);
std::string UsageKestran();

}  // namespace con

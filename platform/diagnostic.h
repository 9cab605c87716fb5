// kestran --diagnostic: what stands between the user and a working serial line, one check at a
// time, each with its fix when it fails. Read-only apart from opening the device for a moment.
// The trees it reads (/dev, /sys, /proc, the udev rules) are parameters, so that a test can give
// it trees of its own.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct LieuxSysteme {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string proc = "/proc";
    std::vector<std::string> reglesUdev = {"/etc/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
};

struct Verification {
    bool ok = true;
    std::string texte;                 // one French line (code page 437)
    std::vector<std::string> remedes;  // what to do, when it failed (code page 437)
};

// The checks, in order, on the device `port`.
std::vector<Verification> Diagnostiquer(const std::string& port, const LieuxSysteme& lieux = {});
// One line per check and its fixes, as the user reads them (code page 437). 0 when every check
// passed, else 1.
int RapportDiagnostic(const std::vector<Verification>& verifications, std::string& sortie);
// A check passed, or failed with its fixes; the texts in UTF-8, stored in code page 437.
Verification Bon(const std::string& utf8);
Verification Echec(const std::string& utf8, std::vector<std::string> remedes);
// "a, b, c".
std::string Liste(const std::vector<std::string>& noms);
// The programs other than this one that have `port` open, as "name (processus PID), ...", or "".
std::string ProgrammesQuiTiennent(const std::string& port, const LieuxSysteme& lieux = {});

}  // namespace plat

// Kestran's start-up and main loop: the menu, the keyboard poll and the raw capture of every
// byte that arrives while the loop itself owns the line.
#pragma once

#include <cstdint>
#include <string>

namespace con {

inline constexpr const char* kFichierCapture = "FICDAI.TXT";

// Start-up: the line's registers, no file open, the menu page and the work page. The serial
// device is already open in the platform.
void Initialisation();
// The main loop: runs until Escape at the loop's keyboard poll; returns the number of bytes
// captured. A failing capture file ends the program (plat::Terminer).
int64_t BouclePrincipale(const std::string& fichierCapture = kFichierCapture);

}  // namespace con

// Kestran's start-up and main loop: the menu, the keyboard poll and the raw capture of every
// byte that arrives while the loop itself owns the line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fichier_capture.h"

namespace con {

inline constexpr const char* kFichierCapture = "FICDAI.TXT";

// Start-up: the line's registers, no file open, the menu page and the work page. The serial
// device is already open in the platform.
void Initialisation();
// The main loop: runs until Escape at the loop's keyboard poll; returns the number of bytes
// captured. A failing capture file ends the program (plat::Terminer).
int64_t BouclePrincipale(const std::string& fichierCapture = kFichierCapture);

// Why the capture file cannot be this run's (another kestran holds it, or it is no plain file),
// or "": asked before the screen is taken, so that the refusal is plainly readable. The main loop
// asks again when it opens the file for the run.
std::string RefusCapture(const std::string& nom = kFichierCapture);
// The start-up notice about the folder's catalogue: none there, or one that cannot be written.
std::vector<std::string> AvisCatalogue();
std::string TexteRefusCapture(const std::string& nom, plat::OuvertureCapture etat);

}  // namespace con

// kestran --diagnostic --boucle: with a wire from TX to RX on the adapter and no DAI, every byte
// sent comes straight back; the round trips measured say what one data byte of a load will cost.
#pragma once

#include <string>
#include <vector>

namespace plat {

struct MesureBoucle {
    std::string erreur;                 // the device could not be used (code page 437)
    std::vector<double> allersRetours;  // seconds, one per byte that came back
    bool boucle = false;                // the first byte came back at all
};

// Sends `octets` bytes one at a time on `port`, each once the one before it came back; gives up
// on a byte that has not come back after `attente` seconds.
MesureBoucle MesurerBoucle(const std::string& port, int octets = 200, double attente = 1.0);
// Minimum, median and maximum and what a 10 KB load takes at that median, or "pas de boucle"
// and how to wire it (code page 437). 0 when the loop answered, else 1.
int RapportBoucle(const MesureBoucle& m, std::string& sortie);

}  // namespace plat

// The DAI's SAVE, over the fast loader's write calls: WOPEN gives the type byte and the name, each
// WBLK streams one block (length, its checksum, the data, its checksum), answered with a result
// byte before the SI; WCLOSE adds the file to the store as `tombril import` does, all or nothing.
// A file with a refused block, or one the store cannot take, adds nothing: one line says why, and
// every later call of that SAVE is still answered, so that the DAI's SAVE ends. No wait outlasts
// a second of silence from the DAI: a damaged WOPEN length or a lost SI ends the dialogue there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fic {

// The file being saved, from WOPEN to WCLOSE: its bytes in the store's data file layout.
struct EtatSauvegarde {
    bool ouvert = false;
    bool refuse = false;  // a line has said why; nothing of this file will be kept
    std::string nom;
    int blocs = 0;  // data blocks received
    std::vector<uint8_t> octets;
};
const EtatSauvegarde& Sauvegarde();

void ServirWopen();
void ServirWblk();
void ServirWclose();

// The result byte for a block of `octets` as the DAI sent it (length, its checksum, the data, its
// checksum): passed, length checksum, block checksum; kResultatBlocFaux when bytes are missing.
uint8_t JugerBloc(const std::vector<uint8_t>& octets);

}  // namespace fic

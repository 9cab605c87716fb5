// The one data file being served to the DAI, from its LOAD to its EOT, and the transfer state
// that lasts for the whole run of the program, across runs of the file service.
#pragma once

#include <cstdint>
#include <string>

#include "host/fileservice/bloc.h"
#include "host/fileservice/bloc_rapide.h"
#include "platform/fichier.h"

namespace fic {

struct EtatTransfert {
    int16_t FicOuvert = 0;  // 1 while a data file is open for the DAI
    int16_t NumEnr = -1;    // catalogue record of the entry served; -1 when none
    int32_t PosFic = 0;     // position (from 1) of the next byte to read; 0 when closed
    plat::Fichier fichier;
    // The service refused a block of this file: the DAI ends such a load without EOT, so the next
    // LOAD closes the file instead of taking it for a broken protocol.
    bool blocRefuse = false;
    // The last load ended on a block refused or cut off (the file is closed by now): the DAI's
    // EOT that may follow is answered quietly. Cleared by the next LOAD.
    bool apresRefus = false;
    // Why the data file gave out in the middle of a block (it shrank, or a read failed); "" while
    // it reads. Mode 2 then gives filler bytes, so that the block still reaches its end.
    std::string lectureCoupee;
};

const EtatTransfert& Transfert();

struct ServiceBloc {
    IssueBloc issue = IssueBloc::Passe;
    bool refuse = false;  // the refusal went instead of a block
    long envoyes = 0;     // bytes that left (streamed blocks)
    long decodes = 0;     // bytes the DAI decodes once the block is in (a compressed block)
    long charges = 0;     // streamed: the block's length once read whole, for its bar
};
// The one step for request codes 2 and 5: serves the block at the read position of the open data
// file, or refuses it with a line saying why (no file open; a block that is not whole in the file
// or of length 0, which marks the file refused, so that the DAI's next LOAD closes it and is
// served). `flux`: the bytes go back to back, else each on the DAI's ACK.
ServiceBloc ServirOuRefuser(bool flux);

// What follows a fast block for the data file, once the DAI's result (`issue`) is known: a block
// the file gave out under is said and closes the file; a block the DAI failed, or that was given
// up, closes it quietly, as the DAI starts its load again from LOAD. Called before the dialogue's
// close.
void ApresBlocRapide(IssueRapide issue);
// An exchange given up or lost: the DAI behind it is no longer in its load, so the file it was
// loading is closed, and its EOT, should one still come, is answered quietly.
void ApresEchangeAbandonne();

// The modes of AccesFic.
enum class ModeAcces : int16_t {
    Remise = 0,  // resets the state (start-up)
    Ouvrir = 1,  // opens the entry of `type` and `nom` (the next one of that type when `nom` is
                 // empty) and passes its leading block; the record served, -1 when none
    Octet = 2,   // the next byte (0 once the file gave out, see `lectureCoupee`)
    Bloc = 4,    // sends the next block to the DAI, each byte on its ACK, and closes the file
                 // after a block given up or cut off
    Fermer = 6,  // closes (EOT); the record just closed
};
int16_t AccesFic(ModeAcces mode, int16_t type = 0, const std::string& nom = "");

// The data file of catalogue index `index`: its last five digits after leading zeros.
std::string NomDOS(int16_t index);

}  // namespace fic

// The cable between the simulated DAI and the PC: the pseudo-terminal that the PC opens, the
// symbolic link it may be told to open instead, pulling it out and plugging it in again, and a
// model of a USB-serial adapter's latency timer on the DAI-to-PC direction: received bytes are
// held until `latence` has passed since the first of them, or until kPaquetAdaptateur wait, as
// an FTDI chip does before it hands its buffer to the PC. The other way, the adapter holds what
// the PC wrote until the wire carries it, and drops it when the PC drops its output.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/pty.h"
#include "sim/temps.h"

namespace daisim {

// Bytes an FTDI adapter's receive buffer holds before it sends them whatever its timer says
// (64-byte USB packets, two of them status).
inline constexpr size_t kPaquetAdaptateur = 62;
// What the adapter takes from the PC ahead of the wire: more than the longest block, so that
// nothing a PC may drop waits in the pty, where its flush cannot reach all of it.
inline constexpr size_t kTamponVersDai = size_t{1} << 17;

struct Cable {
    Pty pty;
    std::string lien;      // --link: the path the PC is told to open; empty for none
    std::string lienVers;  // where our link points while it is there
    bool branche = false;
    Ns rebrancherA = 0;            // plugged in again then; 0 when not pulled out
    Ns latence = 0;                // the adapter's latency timer; 0: every byte goes at once
    std::vector<uint8_t> retenus;  // held by the adapter
    Ns premierRetenuA = 0;
    std::vector<uint8_t> sortie;  // released for the PC, not yet taken by the pty
    std::deque<uint8_t> versDai;  // written by the PC, not yet on the wire
    long videsDuPc = 0;           // how many times the PC dropped its output
};

// "" when `lien` may be made: nothing there, or a link left by a daisim that is gone. Else the
// French reason: a file that is not a link of daisim's, or a link to a live pseudo-terminal.
std::string VerifierLien(const std::string& lien);

// Opens a fresh pseudo-terminal and makes the link to it. Returns an error text, empty on success.
std::string Brancher(Cable& c);
// The cable pulled out: the pty closes (the PC sees a hang-up), the link goes, as the device node
// of an unplugged adapter does, and what was on its way is lost.
void Debrancher(Cable& c);
// At the end of the run: as Debrancher, and nothing is plugged in again.
void Retirer(Cable& c);

// The DAI's bytes into the adapter at `maintenant`.
void Transmettre(Cable& c, const std::vector<uint8_t>& octets, Ns maintenant);
// Takes what the PC wrote from the pty, up to kTamponVersDai held; when the PC has dropped its
// output, what the adapter held of it goes too.
void Recueillir(Cable& c);
// Releases what the adapter holds once it is due and hands what it can to the pty.
void Ecouler(Cable& c, Ns maintenant);
// Nanoseconds until the cable has something to do on its own (a release, a replug); -1: nothing.
Ns ProchaineEcheance(const Cable& c, Ns maintenant);

}  // namespace daisim

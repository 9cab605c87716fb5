// The PC's side of the cable, scripted in process against a Machine with a fake clock: kestran's
// boot as it paces it, and a file service that answers the loader's dialogues.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "host/link/chargeur_dai.h"
#include "host/link/chargeur_rapide.h"
#include "sim/machine.h"

namespace daisim::test {

// Runs the machine for `ms`, in slices of 0.1 ms, collecting what the DAI sends.
void Attendre(Machine& m, double ms, std::vector<uint8_t>* recus = nullptr);
// Runs until the DAI sends `octet` or `msMax` pass; true if it came.
bool AttendreOctet(Machine& m, uint8_t octet, double msMax = 30000);

// Types `texte` as kestran does: a pause, then one character, each.
void Taper(Machine& m, const std::string& texte, double pauseMs, std::vector<uint8_t>* recus = nullptr);

struct Build {
    const char* nom;
    std::span<const uint8_t> image;
    uint16_t origine;
    std::string entree;  // as typed after CALLM
};
std::vector<Build> Builds();
std::vector<Build> BuildsRapides();  // the fast builds, same origins
std::string LigneBoot(const Build& b);

struct Cadence {
    double frappeMs = 54.9;         // one PC timer tick per typed character
    double premierEtageMs = 109.9;  // two ticks per first-stage byte
};

// r then b/B/a: a blank, the boot line, the first stage paced, 6 and 1, the second stage at
// line speed; then lets the DAI finish the line. Returns the DAI's reports.
std::vector<Evenement> Booter(Machine& m, const Build& b, Cadence c = {}, std::span<const uint8_t> image = {});

// A file service: one block list served to every RBLK, in order, and what it saw.
struct Service {
    std::deque<std::vector<uint8_t>> blocs;      // raw blocks as on the line (length, ck, data, ck)
    std::vector<std::vector<uint8_t>> requetes;  // each dialogue's bytes from SO's code to SI
    bool muetApresBloc = false;                  // stops answering once a block is sent, as kestran on a bad checksum
    int remplissages = 0;                        // filler bytes sent after streamed blocks (request code 5)
    std::vector<uint8_t> resultats;              // the result byte the DAI sent before each streamed block's SI
    double attenteResultatMs = 100;              // past the block's last byte, before the first filler
};

// Runs the machine with `s` answering (code 5 as kestran does: the block streamed, then the result
// byte awaited; attenteResultatMs after the block has crossed the line without it, one filler byte every 20 ms
// until it comes), until a load report comes or `msMax` pass.
std::vector<Evenement> Servir(Machine& m, Service& s, double msMax = 30000);

template <class T>
std::vector<T> DeGenre(const std::vector<Evenement>& es) {
    std::vector<T> r;
    for (const Evenement& e : es) {
        if (const T* t = std::get_if<T>(&e)) r.push_back(*t);
    }
    return r;
}

}  // namespace daisim::test

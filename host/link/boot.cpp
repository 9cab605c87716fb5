#include "host/link/boot.h"

#include "base/cp437.h"
#include "host/link/primitives.h"
#include "platform/runtime.h"

namespace dai {

namespace {

constexpr int16_t kSignalDAI = 16;
constexpr int16_t kEchap = plat::kEchap;
// The second stage's length as the first stage reads it, low byte first: 0x0106 = 262.
constexpr int16_t kLongueurBas = 6;
constexpr int16_t kLongueurHaut = 1;
static_assert(kLongueurBas + 256 * kLongueurHaut == kTailleChargeur - kTaillePremierEtage);
// The DAI's BASIC reads the typed characters and the first stage one at a time: each pause
// lasts until the next tick of the time of day.
constexpr float kPauseFrappe = 0.04f;
constexpr float kPauseLiberation = 0.001f;

void Taper(const std::string& texte, float pause) {
    for (char c : texte) {
        Temporiser(pause);
        Out(PortTHR, static_cast<uint8_t>(c));
    }
}

// A DAI that has not signalled would take whatever follows as typed BASIC input, so the boot
// stops at the first wait that the user gave up.
bool SignalRecu(const char* etapeManquee) {
    if (AttendreOctet(kSignalDAI) != kEchap) return true;
    plat::AfficherLigne(plat::Cp437(std::string("Amorçage interrompu : ") + etapeManquee));
    return false;
}

}  // namespace

std::string LigneBoot(int32_t origine, const std::string& entree) {
    return "POKE #FF06,16:FOR X=" + std::to_string(origine) + " TO " + std::to_string(origine + 47) +
           ":WAIT MEM #FF03,8:POKE X,PEEK(#FF00):NEXT X:CALLM " + entree + ":POKE 662,0\r";
}

void EnvoyerBoot(int32_t origine, const std::string& entree, const ImageChargeur& image) {
    // Stale bytes in the adapter's buffers would reach the DAI's BASIC as typed input, or stand
    // for the DAI's signal.
    if (plat::P().uart) plat::P().uart->Vider();
    Taper(LigneBoot(origine, entree), kPauseFrappe);
    if (!SignalRecu("le DAI n'a pas signalé le début de la ligne")) return;

    for (int i = 0; i < kTaillePremierEtage; ++i) {
        Temporiser(kPauseFrappe);
        const uint8_t octet = image[i];
        Temporiser(kPauseFrappe);
        Out(PortTHR, octet);
    }
    if (!SignalRecu("le premier étage n'a pas démarré")) return;

    plat::AfficherLigne("LSB = " + plat::FormeNombre(kLongueurBas));
    plat::AfficherLigne("MSB = " + plat::FormeNombre(kLongueurHaut));
    EnvoyerOctet(kLongueurBas);
    EnvoyerOctet(kLongueurHaut);
    for (int i = kTaillePremierEtage; i < kTailleChargeur; ++i)
        EnvoyerOctet(image[i]);
}

void LibererDAI() {
    const std::string ligne = "POKE #296,0\r\n";
    plat::AfficherLigne(ligne);
    Taper(ligne, kPauseLiberation);
}

void PrendreDAI() { Out(PortTHR, ' '); }

}  // namespace dai

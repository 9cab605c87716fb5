#include "host/link/primitives.h"

#include "base/protocole_dai.h"
#include "platform/runtime.h"

namespace dai {

int16_t PortBase = 0x2F8;
int16_t PortRBR = 0x2F8;
int16_t PortTHR = 0x2F8;
int16_t PortIER = 0x2F9;
int16_t PortMCR = 0x2FC;
int16_t PortLSR = 0x2FD;

namespace {
constexpr int kBitOctetRecu = plat::kLsrOctetRecu;
constexpr int kBitEmetteurVide = plat::kLsrEmetteurVide;
constexpr int16_t kEchap = plat::kEchap;

bool EstEchap(const std::string& touche) { return touche == plat::kToucheEchap; }

// One pass of the receiving waits: line status first, then one key without waiting. Between
// passes that found nothing the program sleeps until the line or the keyboard wakes it.
struct Passe {
    bool octet;
    bool echap;
    bool touche;  // a key was read (and, unless Escape, dropped): more may follow at once
};
Passe PasseReception() {
    const bool octet = (Inp(PortLSR) & kBitOctetRecu) != 0;
    const std::string touche = plat::LireToucheSansAttendre();
    return {octet, EstEchap(touche), !touche.empty()};
}
}  // namespace

void InitialiserPorts() {
    PortBase = 0x2F8;
    PortRBR = PortBase + 0;
    PortTHR = PortBase + 0;
    PortIER = PortBase + 1;
    PortMCR = PortBase + 4;
    PortLSR = PortBase + 5;
}

int Inp(int16_t port) { return plat::P().uart->Lire(port - PortBase); }
void Out(int16_t port, int valeur) { plat::P().uart->Ecrire(port - PortBase, static_cast<uint8_t>(valeur & 0xFF)); }

void ActiverDTRRTS() { Out(PortMCR, Inp(PortMCR) | plat::kMcrDTR | plat::kMcrRTS); }

void EnvoyerOctet(int16_t octet) {
    while ((Inp(PortLSR) & kBitEmetteurVide) == 0) {
        plat::Servir();
        plat::Veiller(0.001, false);
    }
    Out(PortTHR, octet & 0xFF);
}

int16_t RecevoirOctet() {
    for (;;) {
        const Passe passe = PasseReception();
        if (passe.echap) return kEchap;  // a waiting byte stays for the next read
        if (passe.octet) return static_cast<int16_t>(Inp(PortRBR));
        if (!passe.touche) plat::Veiller();
    }
}

int16_t AttendreOctet(int16_t attendu) {
    for (;;) {
        const Passe passe = PasseReception();
        if (passe.octet) {
            // The byte is read first and wins over an Escape of the same pass.
            if (Inp(PortRBR) == attendu) return attendu;
        }
        if (passe.echap) return kEchap;
        if (!passe.octet && !passe.touche) plat::Veiller();
    }
}

void AttendreACK() {
    for (;;) {
        plat::Servir();
        if ((Inp(PortLSR) & kBitOctetRecu) == 0) {
            plat::Veiller();
            continue;
        }
        if (Inp(PortRBR) == plat::kACK) return;
    }
}

unsigned ReprisesLigne() { return plat::P().uart ? plat::P().uart->Reprises() : 0; }

void ViderSortie() {
    if (plat::P().uart) plat::P().uart->ViderSortie();
}

void Temporiser(float secondes) {
    plat::Horloge& horloge = *plat::P().horloge;
    const double t0 = static_cast<float>(horloge.HeureDuJour());
    for (;;) {
        double t1 = static_cast<float>(horloge.HeureDuJour());
        if (t1 < t0) t1 += 86400.0;  // the wait spans midnight
        if (t1 - t0 >= secondes) return;
        plat::Servir();
        plat::Veiller(horloge.AvantPasSuivant(), false);
    }
}

}  // namespace dai

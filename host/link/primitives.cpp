#include "host/link/primitives.h"

#include "base/protocole_dai.h"
#include "host/link/attente.h"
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
    Attendre([](Passe& p) {
        if ((Inp(PortLSR) & kBitEmetteurVide) != 0) return p.Finir();
        plat::Servir();
        p.Dormir(0.001, false);
    });
    Out(PortTHR, octet & 0xFF);
}

// The receiving waits: line status first, then one key without waiting (dropped unless Escape);
// a pass that read a key goes round at once, as more may follow.
int16_t RecevoirOctet() {
    int16_t recu = kEchap;
    Attendre([&recu](Passe& p) {
        const bool octet = (Inp(PortLSR) & kBitOctetRecu) != 0;
        const Touches touches = p.LireTouches(false);
        if (touches.echap) return p.Finir();  // a waiting byte stays for the next read
        if (octet) {
            recu = static_cast<int16_t>(Inp(PortRBR));
            return p.Finir();
        }
        if (touches.autre) p.Repasser();
    });
    return recu;
}

int16_t AttendreOctet(int16_t attendu) {
    int16_t recu = kEchap;
    Attendre([&recu, attendu](Passe& p) {
        const bool octet = (Inp(PortLSR) & kBitOctetRecu) != 0;
        const Touches touches = p.LireTouches(false);
        // The byte is read first and wins over an Escape of the same pass.
        if (octet && Inp(PortRBR) == attendu) {
            recu = attendu;
            return p.Finir();
        }
        if (touches.echap) return p.Finir();
        if (octet || touches.autre) p.Repasser();
    });
    return recu;
}

void AttendreACK() {
    Attendre([](Passe& p) {
        plat::Servir();
        if ((Inp(PortLSR) & kBitOctetRecu) == 0) return;
        if (Inp(PortRBR) == plat::kACK) return p.Finir();
        p.Repasser();
    });
}

unsigned ReprisesLigne() { return plat::P().uart ? plat::P().uart->Reprises() : 0; }

void ViderSortie() {
    if (plat::P().uart) plat::P().uart->ViderSortie();
}

void Temporiser(float secondes) {
    plat::Horloge& horloge = *plat::P().horloge;
    const double t0 = static_cast<float>(horloge.HeureDuJour());
    Attendre([&](Passe& p) {
        double t1 = static_cast<float>(horloge.HeureDuJour());
        if (t1 < t0) t1 += 86400.0;  // the wait spans midnight
        if (t1 - t0 >= secondes) return p.Finir();
        plat::Servir();
        p.Dormir(horloge.AvantPasSuivant(), false);
    });
}

}  // namespace dai

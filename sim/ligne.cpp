/*
 * Moves bytes between the PC and the DAI by a clock that the caller passes in. Received bytes land
 * only when AvancerLigne runs, so it must follow each change of time, before the registers are
 * read.
 */
#include "sim/ligne.h"

#include <algorithm>

namespace daisim {

void DeposerDuPc(Ligne& l, uint8_t octet, Ns t) { l.cable.push_back({octet, t}); }

Ns ProchaineArrivee(const Ligne& l) {
    if (l.cable.empty()) return -1;
    if (l.sansCadence) return l.recuPlein ? -1 : l.cable.front().t;
    // A byte starts when it is written or when the wire falls free, whichever is later, and lands
    // one character time after that.
    return std::max(l.cable.front().t, l.filLibre) + kDureeCaractere;
}

Ns ProchainEvenement(const Ligne& l) {
    Ns t = ProchaineArrivee(l);
    if (!l.emis.empty() && (t < 0 || l.emis.front().t < t)) t = l.emis.front().t;
    return t;
}

void AvancerLigne(Ligne& l, Ns maintenant) {
    while (!l.cable.empty()) {
        const Ns arrivee = ProchaineArrivee(l);
        if (arrivee < 0 || arrivee > maintenant) return;
        if (l.perteDans > 0 && --l.perteDans == 0) {
            ++l.debordements;
            l.debordement = true;
            // The lost byte still took its time on the wire, so the next one cannot arrive sooner.
            l.filLibre = arrivee;
            l.cable.pop_front();
            continue;
        }
        if (l.recuPlein || (l.debordementDans > 0 && --l.debordementDans == 0)) {
            ++l.debordements;
            l.debordement = true;
        }
        l.recu = l.cable.front().octet;
        l.recuPlein = true;
        l.recuA = arrivee;
        l.filLibre = arrivee;
        l.cable.pop_front();
    }
}

uint8_t Etat(const Ligne& l, Ns maintenant) {
    uint8_t etat = 0;
    if (l.recuPlein) etat |= kEtatOctetRecu;
    if (l.debordement) etat |= kEtatDebordement;
    if (l.emetteurLibre <= maintenant) etat |= kEtatEmetteurPret;
    return etat;
}

void InjecterPerte(Ligne& l, long n) { l.perteDans = n; }

void InjecterDebordement(Ligne& l, long n) { l.debordementDans = n; }

uint8_t PrendreRecu(Ligne& l) {
    l.recuPlein = false;
    l.debordement = false;
    return l.recu;
}

void InjecterFaussage(Ligne& l, long n) { l.faussageDans = n; }

void Emettre(Ligne& l, uint8_t octet, Ns maintenant) {
    if (l.faussageDans > 0 && --l.faussageDans == 0) octet = static_cast<uint8_t>(~octet);
    // Waits for the byte being sent: two bytes written at time 0 on an idle line leave at one and
    // two character times.
    const Ns depart = std::max(maintenant, l.emetteurLibre);
    l.emetteurLibre = depart + (l.sansCadence ? 0 : kDureeCaractere);
    l.emis.push_back({octet, l.emetteurLibre});
}

}  // namespace daisim

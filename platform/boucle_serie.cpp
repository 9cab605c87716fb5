#include "platform/boucle_serie.h"

#include <algorithm>
#include <cmath>

#include "base/cp437.h"
#include "base/nombres.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"

namespace plat {

namespace {

constexpr double kDureeCaractere = 10.0 / 9600.0;  // start bit, 8 data bits, stop bit
constexpr double kOctetsChargement = 10 * 1024;
// What the DAI's loader spends on each byte between taking it and sending the ACK for the next: its
// 8080 code, as daisim runs it (a 10 KB load there, less the loop's round trip and the ACK's
// character, leaves 0.15 ms a byte). A wire from TX to RX has no DAI to show it.
constexpr double kDaiParOctet = 0.15e-3;

// True when the byte came back within `attente`. The line's registers and the clock's wait, as the
// programs use them, so that the round trip is what a load will see.
bool AllerRetour(LigneSerie& ligne, HorlogeReelle& horloge, uint8_t octet, double attente) {
    ligne.Ecrire(kRegDonnees, octet);
    const double fin = SecondesMonotones() + attente;
    for (double reste = attente; reste > 0 && ligne.Descripteur() >= 0; reste = fin - SecondesMonotones()) {
        if (ligne.Lire(kRegEtatLigne) & kLsrOctetRecu) {
            if (ligne.Lire(kRegDonnees) == octet) return true;
            continue;
        }
        horloge.Attendre(reste, true);
    }
    return false;
}

std::string Ms(double secondes) { return Decimal(secondes * 1000.0, 2) + " ms"; }

}  // namespace

MesureBoucle MesurerBoucle(const std::string& port, int octets, double attente) {
    MesureBoucle m;
    LigneSerie ligne;
    if (std::string e = OuvrirLigneSerie(ligne, port); !e.empty()) {
        m.erreur = e;
        return m;
    }
    // A device that drops out ends the measure, not the program.
    ligne.surEvenement = [](LigneSerie&, EvenementLigne) {};
    HorlogeReelle horloge;
    horloge.ligne = &ligne;
    for (int i = 0; i < octets; ++i) {
        const auto octet = static_cast<uint8_t>(0x55 ^ i);
        const double debut = SecondesMonotones();
        if (!AllerRetour(ligne, horloge, octet, attente)) break;
        m.allersRetours.push_back(SecondesMonotones() - debut);
    }
    m.boucle = !m.allersRetours.empty();
    FermerLigneSerie(ligne);
    return m;
}

int RapportBoucle(const MesureBoucle& m, std::string& sortie) {
    // The same marks as the checks before it, so that a failure reads the same way.
    if (!m.erreur.empty()) {
        sortie += Cp437("[ÉCHEC] ") + m.erreur + "\n";
        return 1;
    }
    if (!m.boucle) {
        sortie += Cp437(
            "[ÉCHEC] Boucle : pas de boucle, aucun octet n'est revenu en 1 s.\n"
            "        -> Sans DAI, reliez TX à RX sur le connecteur de l'adaptateur (broches 2 et 3 d'une DB9),\n"
            "           puis relancez kestran --diagnostic --boucle.\n");
        return 1;
    }
    std::vector<double> t = m.allersRetours;
    std::sort(t.begin(), t.end());
    const double mediane = t[t.size() / 2];
    // Each data byte of a load costs one round trip, the DAI's ACK character and the DAI's own work.
    const double chargement = kOctetsChargement * (mediane + kDureeCaractere + kDaiParOctet);
    sortie += Cp437("[ok]    Boucle : " + std::to_string(t.size()) + " allers-retours, minimum " + Ms(t.front()) +
                    ", médiane " + Ms(mediane) + ", maximum " + Ms(t.back()) + " ; un programme de 10 Ko prendrait " +
                    "environ " + Decimal(chargement, 0) + " s à cette médiane.\n");
    return 0;
}

}  // namespace plat

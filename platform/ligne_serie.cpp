#include "platform/ligne_serie.h"

#include "base/cp437.h"
#include "platform/runtime.h"

namespace plat {

// The device failed or hung up while in use (adapter unplugged, peer gone). This is the one
// place that decides what then happens: the dead device goes, with whatever its buffers held; a
// program that waits for the device hears of it from the next servicing pass, otherwise the run
// ends here.
void systeme::Perdue(LigneSerie& ligne, const std::string& cause) {
    std::string message =
        Cp437("Liaison série perdue sur " + ligne.chemin + " : ") + cause + Cp437(" (câble ou adaptateur débranché ?)");
    const uint8_t modem = ligne.modem;
    FermerLigneSerie(ligne);
    ligne.modem = modem;  // what the program asked for, raised again on the device that comes back
    if (!ligne.surEvenement) Terminer(1, message);
    ligne.perdue = true;
    ligne.perteAnnoncee = false;
    ligne.prochainEssai = -1.0;
    ligne.messagePerte = std::move(message);
}

std::string systeme::Echouer(LigneSerie& ligne, const std::string& chemin, EtapeOuverture etape, int err) {
    FermerLigneSerie(ligne);
    return MessageOuverture(chemin, etape, err);
}

uint8_t LigneSerie::Lire(int registre) {
    switch (registre) {
        case kRegEtatLigne:
            if (lu < 0) systeme::Recevoir(*this);
            systeme::VidangerRegistreEmission(*this);
            return static_cast<uint8_t>((lu >= 0 ? kLsrOctetRecu : 0) | (aEmettre < 0 ? kLsrEmetteurVide : 0));
        case kRegDonnees: {
            if (lu < 0) systeme::Recevoir(*this);
            if (lu < 0) return 0;
            const auto octet = static_cast<uint8_t>(lu);
            lu = -1;
            return octet;
        }
        case kRegModem: return modem;
        case kRegInterruptions: return interruptions;
        default: return 0;
    }
}

void LigneSerie::Ecrire(int registre, uint8_t valeur) {
    switch (registre) {
        case kRegDonnees: systeme::Emettre(*this, valeur); break;
        case kRegModem:
            systeme::AppliquerModem(*this, modem, valeur);
            modem = valeur;
            break;
        case kRegInterruptions: interruptions = valeur; break;
        default: break;
    }
}

std::string OuvrirLigneSerie(LigneSerie& ligne, const std::string& chemin) {
    FermerLigneSerie(ligne);
    ligne.chemin = chemin;
    return systeme::OuvrirPeripherique(ligne, chemin);
}

std::string RouvrirLigneSerie(LigneSerie& ligne) {
    const uint8_t modem = ligne.modem;
    const std::string chemin = ligne.chemin;
    const std::string erreur = OuvrirLigneSerie(ligne, chemin);
    ligne.modem = modem;
    if (!erreur.empty()) return erreur;
    systeme::AppliquerModem(ligne, systeme::kModemALOuverture, modem);
    ++ligne.reprises;
    ligne.perdue = false;
    ligne.prochainEssai = -1.0;
    return {};
}

void FermerLigneSerie(LigneSerie& ligne) {
    systeme::FermerPeripherique(ligne);
    ligne.fd = -1;
    ligne.reglagesSauves = false;
    ligne.lu = -1;
    ligne.aEmettre = -1;
    ligne.modem = 0;
    ligne.modemDemande = 0;
}

// Received bytes only: what the program wrote last (the blank that took control of the DAI just
// before a boot) may still be on its way, and flushing output would drop it.
void LigneSerie::Vider() {
    lu = -1;
    systeme::ViderPeripherique(*this, true);
}

// What waits to go out, dropped: the bytes of an exchange the program gave up.
void LigneSerie::ViderSortie() {
    aEmettre = -1;
    systeme::ViderPeripherique(*this, false);
}

double LigneSerie::Entretenir(double maintenant) {
    if (!perdue) return -1.0;
    if (!perteAnnoncee) {
        perteAnnoncee = true;
        if (surEvenement) surEvenement(*this, EvenementLigne::Perdue);
    }
    if (surEvenement) surEvenement(*this, EvenementLigne::Absente);
    if (prochainEssai < 0) prochainEssai = maintenant + kIntervalleReprise;
    if (maintenant < prochainEssai) return prochainEssai - maintenant;
    if (RouvrirLigneSerie(*this).empty()) {
        if (surEvenement) surEvenement(*this, EvenementLigne::Retablie);
        return -1.0;
    }
    prochainEssai = maintenant + kIntervalleReprise;
    return kIntervalleReprise;
}

}  // namespace plat

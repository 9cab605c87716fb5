/*
 * Plays the devices from queues in memory. A write to the data register goes into `envoye` and
 * then to the `surEnvoi` hook, whose answer lands in `arrivee` for later reads. The keyboard
 * watches that same queue to know when the script is over, which is why InstallerDoubles links the
 * two after building them.
 */
#include "platform/doubles/doubles.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/runtime.h"

namespace plat {

uint8_t FakeUart::Lire(int registre) {
    switch (registre) {
        case kRegEtatLigne:
            // The hook runs before `arrivee` is tested, so bytes it pushes already show in the
            // status returned by this read.
            if (surEtat) surEtat(*this, lecturesEtat);
            if (lecturesEtat > limiteEtat) throw std::runtime_error("FakeUart: wait without end");
            ++lecturesEtat;
            return static_cast<uint8_t>(kLsrEmetteurVide | (arrivee.empty() ? 0 : kLsrOctetRecu));
        case kRegDonnees: {
            if (arrivee.empty()) return 0;
            const uint8_t octet = arrivee.front();
            arrivee.pop_front();
            return octet;
        }
        case kRegModem: return modem;
        case kRegInterruptions: return interruptions;
        default: return 0;
    }
}

void FakeUart::Ecrire(int registre, uint8_t valeur) {
    switch (registre) {
        case kRegDonnees:
            envoye.push_back(valeur);
            if (surEnvoi) surEnvoi(*this, valeur);
            break;
        case kRegModem: modem = valeur; break;
        case kRegInterruptions: interruptions = valeur; break;
        default: break;
    }
}

double FakeHorloge::HeureDuJour() {
    // `t` itself is never wrapped, so Monotone runs on past midnight while a time of 86405 s reads
    // here as about 5.
    const double pas = std::floor(t / kDureePas) * kDureePas;
    return std::fmod(pas, 86400.0);
}

double FakeHorloge::AvantPasSuivant() {
    // Just past the step, so that the stepped time has surely moved when the wait returns.
    return (std::floor(t / kDureePas) + 1.0) * kDureePas - t + 1e-9;
}

std::optional<std::string> FakeClavier::Lire() {
    if (avantLecture) avantLecture(*this, lectures);
    ++lectures;
    if (touches.empty() && ligne && ligne->finDuFlux && ligne->arrivee.empty()) {
        // Starts false, so the first read at the end gives Escape, the second nothing, the third
        // Escape again.
        echapDonne = !echapDonne;
        if (echapDonne) return kToucheEchap;
    }
    if (touches.empty()) return std::nullopt;
    std::string t = touches.front();
    touches.pop_front();
    return t;
}

Doubles& InstallerDoubles() {
    static std::unique_ptr<Doubles> doubles;
    Plateforme& p = ReinitialiserPlateforme();
    // The assignment destroys the previous set: references kept from an earlier call dangle.
    doubles = std::make_unique<Doubles>();
    p.uart = &doubles->uart;
    p.horloge = &doubles->horloge;
    p.clavier = &doubles->clavier;
    doubles->clavier.ligne = &doubles->uart;
    return *doubles;
}

}  // namespace plat

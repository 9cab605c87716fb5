#include "host/link/boot.h"

#include "base/cp437.h"
#include "host/console/ecrans.h"
#include "host/link/primitives.h"
#include "host/link/primitives_echange.h"
#include "platform/runtime.h"

namespace dai {

namespace {

constexpr int16_t kSignalDAI = 16;
// The DAI's BASIC reads the typed characters and the first stage one at a time: each pause
// lasts until the next tick of the time of day.
constexpr float kPauseFrappe = 0.04f;
constexpr float kPauseLiberation = 0.001f;

// With `montrer`, each character appears on the page as it leaves; the carriage return ends the row.
void Taper(const std::string& texte, float pause, bool montrer) {
    for (char c : texte) {
        Temporiser(pause);
        Out(PortTHR, static_cast<uint8_t>(c));
        if (montrer) plat::Afficher(std::string(1, c));
    }
}

// A DAI that has not signalled would take whatever follows as typed BASIC input, so the boot
// stops at the first wait that the user gave up, and at a line lost since the boot began (the
// DAI behind it is no longer in this boot). Escape alone is taken: a command typed ahead (g while
// the stages go) waits for the menu.
bool SignalRecu(const char* attendu, const char* etapeManquee, unsigned reprises) {
    const std::string avis = plat::Cp437(std::string("Attente du DAI : ") + attendu + ". Échap abandonne l'amorçage.");
    const FinAttente fin = AttendreDAI({avis, kSignalDAI, reprises, true}).fin;
    if (fin == FinAttente::Octet) return true;
    const std::string raison = fin == FinAttente::Echap ? etapeManquee : "liaison perdue";
    if (plat::PageCourante(plat::P().ecran).colonne != 1) plat::FinDeLigne();
    plat::AfficherLigne(plat::Cp437("Amorçage interrompu : " + raison));
    return false;
}

// Sends image bytes [debut, fin) on a bar of their own, each after `pause` twice (none when 0).
void EnvoyerEtage(const char* libelle, std::span<const uint8_t> image, int debut, int fin, float pause) {
    con::BarreLigne barre = con::OuvrirBarreLigne(plat::Cp437(libelle), static_cast<uint16_t>(fin - debut));
    for (int i = debut; i < fin; ++i) {
        if (pause > 0) {
            Temporiser(pause);
            Temporiser(pause);
            Out(PortTHR, image[i]);
        } else {
            EnvoyerOctet(image[i]);
        }
        con::AvancerBarreLigne(barre, static_cast<uint16_t>(i + 1 - debut));
    }
    plat::FinDeLigne();
}

}  // namespace

std::string LigneBoot(int32_t origine, const std::string& entree) {
    return "POKE #FF06,16:FOR X=" + std::to_string(origine) + " TO " + std::to_string(origine + 47) +
           ":WAIT MEM #FF03,8:POKE X,PEEK(#FF00):NEXT X:CALLM " + entree + ":POKE 662,0\r";
}

void EnvoyerBoot(int32_t origine, const std::string& entree, std::span<const uint8_t> image) {
    // Stale bytes in the adapter's buffers would reach the DAI's BASIC as typed input, or stand
    // for the DAI's signal.
    if (plat::P().uart) plat::P().uart->Vider();
    const unsigned reprises = ReprisesLigne();
    plat::AfficherLigne(plat::Cp437("Amorçage : ligne tapée au BASIC du DAI"));
    Taper(LigneBoot(origine, entree), kPauseFrappe, true);
    if (!SignalRecu("son signal 16 (reset, puis r)", "le DAI n'a pas signalé le début de la ligne", reprises)) return;

    EnvoyerEtage("Premier étage : ", image, 0, kTaillePremierEtage, kPauseFrappe);
    if (!SignalRecu("signal 16 du premier étage", "le premier étage n'a pas démarré", reprises)) return;

    // The second stage's length as the first stage reads it, low byte first (262 for the normal
    // builds).
    const auto longueur = static_cast<int16_t>(image.size() - kTaillePremierEtage);
    const int16_t bas = longueur & 0xFF, haut = static_cast<int16_t>(longueur >> 8);
    plat::AfficherLigne("LSB = " + plat::FormeNombre(bas));
    plat::AfficherLigne("MSB = " + plat::FormeNombre(haut));
    EnvoyerOctet(bas);
    EnvoyerOctet(haut);
    EnvoyerEtage("Second étage : ", image, kTaillePremierEtage, static_cast<int>(image.size()), 0);
    plat::AfficherLigne(plat::Cp437("Amorçage terminé : le chargeur tourne sur le DAI"));
}

void LibererDAI() {
    const std::string ligne = "POKE #296,0\r\n";
    plat::AfficherLigne(ligne);
    Taper(ligne, kPauseLiberation, false);
}

void PrendreDAI() { Out(PortTHR, ' '); }

}  // namespace dai

#include "host/fileservice/dialogue.h"

#include <array>

#include "base/couleurs.h"
#include "host/console/ecrans.h"
#include "host/fileservice/protocole.h"
#include "host/link/primitives.h"
#include "host/link/primitives_echange.h"
#include "platform/runtime.h"

namespace fic {

namespace {

struct Teintes {
    int avant;
    int fond;
};
struct TeintesPhase {
    Teintes recu;
    Teintes envoye;
};
// The closing handshake stands out on light red (12), which an eight-background screen shows red.
constexpr std::array<TeintesPhase, 3> kTeintes = {{
    {{15, 2}, {11, 2}},
    {{15, 2}, {11, 2}},
    {{10, 12}, {1, 12}},
}};

constexpr uint8_t kOmbre = 176;

}  // namespace

void TraceEchange(int16_t direction, int16_t phase, const std::string& texte) {
    // at() throws for a phase outside 0 to 2 instead of reading past the table.
    const TeintesPhase& t = kTeintes.at(static_cast<size_t>(phase));
    if (direction == kRecu) {
        plat::Couleurs(t.recu.avant, t.recu.fond);
        plat::Afficher("<-- " + texte);
    } else {
        plat::Couleurs(t.envoye.avant, t.envoye.fond);
        plat::Afficher(texte + " -->");
    }
    // Yellow on black comes back before the line ends, so later text does not inherit the trace
    // colours.
    plat::Couleurs(con::kJaune, con::kNoir);
    plat::FinDeLigne();
}

int16_t DebDial() {
    if (dai::AttendreENQ() == kEchap) return kEchap;
    dai::OuvrirEchange();
    TraceEchange(kRecu, kOuverture, "ENQ");
    dai::EnvoyerOctet(kACK);
    TraceEchange(kEnvoye, kOuverture, "ACK");
    // No time limit: a DAI that lost the ACK opens its next dialogue, and its ENQ comes here.
    const int16_t octet = dai::RecevoirDansEchange("SO", 0);
    if (octet == kSO) {
        TraceEchange(kRecu, kOuverture, "SO");
    } else if (octet == kFinEchange) {
        dai::AnnoncerFinEchange();
    } else if (octet == kEchap) {  // the byte 27 itself, as the DAI never sends it here
        plat::AfficherLigne("Touche ESCAPE !");
    } else {
        con::AfficherCouleur("FONCTION DebDial% CAS NON PREVU", plat::kRougeClair, 1);
        // The rest of what the DAI sends is no dialogue to answer; an ENQ here is the DAI's next.
        if (octet == kENQ) {
            dai::NoterENQ();
        } else {
            dai::ExigerCalme();
        }
    }
    return octet;
}

int16_t FinDial() {
    if (!dai::AttendreDansEchange(kSI, "SI")) return kEchap;
    ConclureDial();
    return kSI;
}

void ConclureDial() {
    TraceEchange(kRecu, kFermeture, "SI");
    dai::EnvoyerOctet(kACK);
    TraceEchange(kEnvoye, kFermeture, "ACK");
    plat::AfficherLigne(std::string(80, static_cast<char>(kOmbre)));
}

}  // namespace fic

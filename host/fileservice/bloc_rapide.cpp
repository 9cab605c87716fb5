#include "host/fileservice/bloc_rapide.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "host/fileservice/acces_fic.h"
#include "host/fileservice/bloc.h"
#include "host/fileservice/checksum.h"
#include "host/link/primitives.h"
#include "platform/runtime.h"

namespace fic {

namespace {

constexpr int kBitOctetRecu = 0x01;
// A character on the line at 9600 baud (start bit, 8 data bits, stop bit), with 5 % for an
// adapter whose clock runs slow: filler that left before the block's own last byte would be
// taken by a DAI that lost nothing for a lost byte.
constexpr double kDureeCaractere = 1.05 * 10.0 / 9600.0;
// The same for an adapter whose clock runs fast: no DAI can have all the block's bytes sooner.
constexpr double kDureeCaractereMin = 0.95 * 10.0 / 9600.0;
// The DAI answers the block's last byte with SI at once; past this the DAI is still counting.
constexpr double kAttenteSI = 0.100;
constexpr double kPasRemplissage = 0.020;
constexpr int16_t kRemplissage = 0x00;  // neither ACK nor SI, whatever the DAI is waiting for

// The block's bytes go out one after the other; the count says how long the line needs for them.
struct Flux {
    double debut = 0;
    long octets = 0;
    bool refus = false;  // the length checksum is made wrong on purpose: the DAI closes at once
};

void Envoyer(Flux& f, int16_t octet) {
    dai::EnvoyerOctet(octet);
    ++f.octets;
}

// The length 0 0 with a length checksum that does not match: the DAI's loader fails the block
// at once and sends SI.
void Refuser(Flux& f) {
    f.refus = true;
    const int16_t somme = CalculChecksum(1, CalculChecksum(1, CalculChecksum(0, 0, 0), 0), 0);
    for (const int16_t octet : {int16_t{0}, int16_t{0}, static_cast<int16_t>(somme ^ 0xFF)})
        Envoyer(f, octet);
}

// Waits, without reading it, for the byte that closes the dialogue. The wait starts when the
// block has had the time to cross the line (the adapter may hold it in its buffer).
IssueRapide AttendreSI(const Flux& f, unsigned reprises) {
    plat::Horloge& h = *plat::P().horloge;
    double remplirA = f.debut + f.octets * kDureeCaractere + kAttenteSI;
    bool incomplet = false;
    for (;;) {
        plat::Servir();
        if (dai::ReprisesLigne() != reprises) {
            plat::AfficherLigne(plat::Cp437("Liaison perdue : bloc abandonné"));
            return IssueRapide::Abandonne;
        }
        if ((dai::Inp(dai::PortLSR) & kBitOctetRecu) != 0) {
            // A DAI that lost one of the length bytes takes a wrong length checksum and closes
            // before the block has even had the time to reach it: it has failed the block.
            if (!f.refus && !incomplet && h.Monotone() < f.debut + f.octets * kDureeCaractereMin) {
                plat::AfficherLigne(plat::Cp437("bloc rapide refusé par le DAI avant sa fin"));
                return IssueRapide::Incomplet;
            }
            return incomplet ? IssueRapide::Incomplet : IssueRapide::Passe;
        }
        if (plat::LireToucheSansAttendre() == plat::kToucheEchap) {
            plat::AfficherLigne("Touche ESCAPE !");
            return IssueRapide::Abandonne;
        }
        const double t = h.Monotone();
        if (t >= remplirA) {
            if (!incomplet) plat::AfficherLigne(plat::Cp437("bloc rapide incomplet côté DAI"));
            incomplet = true;
            dai::EnvoyerOctet(kRemplissage);
            remplirA = t + kPasRemplissage;
            continue;
        }
        plat::Veiller(remplirA - t);
    }
}

}  // namespace

IssueRapide EnvoyerBlocRapide() {
    const unsigned reprises = dai::ReprisesLigne();
    Flux f;
    f.debut = plat::P().horloge->Monotone();
    if (Transfert().FicOuvert == 0) {
        plat::AfficherLigne(plat::Cp437("Aucun fichier ouvert : bloc refusé au DAI"));
        Refuser(f);
    } else if (const std::string defaut = DefautBlocCourant(); !defaut.empty()) {
        plat::AfficherLigne(plat::Cp437("Bloc refusé au DAI : " + defaut));
        Refuser(f);
    } else if (DiffuserBloc(f.octets) == IssueBloc::Coupe) {
        // The DAI gets a checksum that cannot match and fails the block by its own check.
        const IssueRapide issue = AttendreSI(f, reprises);
        if (Transfert().FicOuvert == 1) FermerCoupe();
        return issue == IssueRapide::Passe ? IssueRapide::Incomplet : issue;
    }
    return AttendreSI(f, reprises);
}

}  // namespace fic

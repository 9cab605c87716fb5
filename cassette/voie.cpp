#include "cassette/voie.h"

#include <algorithm>
#include <cmath>

#include "cassette/fichier_dai.h"
#include "cassette/signal.h"

namespace cassette {

namespace {

// A leader high is "the same" as the one before within the ROM's margin of about 1/8, and never
// less than one sample: at 11 kHz a short high is three samples, and a stricter test would
// refuse good leaders.
constexpr double kMarge = 0.12;
// The ROM locks after 20 equal highs. A real leader has thousands; asking for more keeps a
// stretch of noise or music from passing for one.
constexpr int kHautsAmorce = 64;
// The sync bit's first high is 927 cycles against the leader's 567.
constexpr double kSyncMaximum = 2.5;
// A half-period longer than this many leader highs is no part of a bit: the signal was lost.
constexpr double kPerte = 5.0;
// Half-periods shorter than this part of a leader high are noise.
constexpr double kBruit = 0.25;
// The two highs of a good bit differ by 1.63 times.
constexpr double kRapportDouteux = 1.3;

bool Proche(double duree, double avant) { return std::fabs(duree - avant) <= std::max(kMarge * avant, 1.0); }

}  // namespace

Voie::Voie(double frequence, bool inverse, std::vector<FichierTrouve>& sortie)
    : frequence(frequence), inverse(inverse), sortie(sortie) {}

bool Voie::Occupee() const { return phase != Phase::Amorce || hauts >= kHautsAmorce; }

// Only once a leader has given the scale: before that, a spike merely restarts the count of
// equal highs, and a leader has thousands of them.
double Voie::SeuilBruit() const { return phase == Phase::Amorce ? 0 : kBruit * reference; }

void Voie::DemiPeriode(bool hautBrut, double debut, double duree) {
    const bool haut = hautBrut != inverse;
    if (!enAttente) {
        enAttente = true;
        attenteHaut = haut;
        attenteDebut = debut;
        attenteDuree = duree;
        return;
    }
    // A spike splits the held half-period in three: it and the part after it go back in.
    if (absorber) {
        attenteDuree += duree;
        absorber = false;
        return;
    }
    if (duree < SeuilBruit()) {
        attenteDuree += duree;
        absorber = true;
        return;
    }
    Traiter(attenteHaut, attenteDebut, attenteDuree);
    attenteHaut = haut;
    attenteDebut = debut;
    attenteDuree = duree;
}

void Voie::Terminer(double t) {
    if (enAttente) Traiter(attenteHaut, attenteDebut, attenteDuree);
    enAttente = false;
    absorber = false;
    if (synchronise) Echouer(Defaut::Tronque, t);
    Recommencer();
}

void Voie::Recommencer() {
    phase = Phase::Amorce;
    hauts = 0;
    somme = 0;
    synchronise = false;
}

void Voie::Traiter(bool haut, double debut, double duree) {
    if (phase == Phase::Amorce) return Amorce(haut, debut, duree);
    if (duree > kPerte * reference) {
        if (synchronise) Echouer(Defaut::SignalPerdu, debut);
        Recommencer();
        return;
    }
    if (!haut) return;
    if (phase == Phase::Sync) {
        if (--aSauter == 0) {
            phase = Phase::Octets;
            attendPremier = true;
            bits = 0;
        }
        return;
    }
    if (attendPremier) {
        premierHaut = duree;
        debutBit = debut;
        attendPremier = false;
        return;
    }
    attendPremier = true;
    const double grand = std::max(premierHaut, duree), petit = std::min(premierHaut, duree);
    if (grand < kRapportDouteux * petit) ++courant.bitsDouteux;
    Bit(premierHaut > duree, debutBit);
}

void Voie::Amorce(bool haut, double debut, double duree) {
    if (!haut) {
        // A leader's lows are about as long as its highs.
        if (hauts > 0 && (duree > 3 * precedent || duree < 0.3 * precedent)) hauts = 0;
        return;
    }
    if (hauts > 0 && Proche(duree, precedent)) {
        ++hauts;
        somme += duree;
    } else if (hauts >= kHautsAmorce && duree > precedent && duree < kSyncMaximum * somme / hauts) {
        reference = somme / hauts;
        phase = Phase::Sync;
        aSauter = 1;  // the sync bit's second high; its lows are skipped anyway
        courant = {};
        courant.debut = debutAmorce / frequence;
        bloc = 0;
        champ = 0;
        octet = 0;
    } else {
        hauts = 1;
        somme = duree;
        debutAmorce = debut;
    }
    precedent = duree;
}

void Voie::Bit(bool un, double debut) {
    if (bits == 0) debutOctet = debut;
    octet = static_cast<uint8_t>((octet << 1) | (un ? 1 : 0));
    if (++bits < 8) return;
    bits = 0;
    Octet(octet);
}

void Voie::Octet(uint8_t b) {
    if (!synchronise) {
        // Not the sync byte: that was no leader, or not in this polarity.
        if (b != kOctetSync) return Recommencer();
        synchronise = true;
        courant.bitsDouteux = 0;
        return;
    }
    courant.octets.push_back(b);
    const size_t pos = courant.octets.size() - 1;
    if (pos == 0) {
        if (b < kTypeBasic || b > kTypeTableau) Echouer(Defaut::TypeInconnu, debutOctet);
        return;
    }
    switch (champ) {
        case 0:
            longueur = static_cast<uint16_t>(b << 8);
            champ = 1;
            return;
        case 1:
            longueur = static_cast<uint16_t>(longueur | b);
            champ = 2;
            return;
        case 2:
            if (ChecksumDAI({courant.octets.data() + pos - 2, 2}) != b)
                return Echouer(Defaut::ChecksumLongueur, debutOctet);
            restant = longueur;
            sommeDonnees = kDepartChecksum;
            champ = longueur ? 3 : 4;
            return;
        case 3:
            sommeDonnees = AjouterChecksum(sommeDonnees, b);
            if (--restant == 0) champ = 4;
            return;
        default:
            if (sommeDonnees != b) return Echouer(Defaut::ChecksumBloc, debutOctet);
            champ = 0;
            if (++bloc < kBlocsParFichier) return;
            courant.fin = debutOctet / frequence;
            sortie.push_back(std::move(courant));
            courant = {};
            Recommencer();
    }
}

void Voie::Echouer(Defaut d, double instant) {
    courant.defaut = d;
    courant.bloc = courant.octets.size() <= 1 ? 0 : bloc + 1;
    courant.octet = courant.octets.empty() ? 0 : courant.octets.size() - 1;
    if (d == Defaut::SignalPerdu || d == Defaut::Tronque) {
        courant.bloc = courant.octets.empty() ? 0 : bloc + 1;
        courant.octet = courant.octets.size();
    }
    courant.instant = instant / frequence;
    courant.fin = courant.instant;
    sortie.push_back(std::move(courant));
    courant = {};
    Recommencer();
}

}  // namespace cassette

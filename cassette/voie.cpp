#include "cassette/voie.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cassette/fichier_dai.h"
#include "cassette/signal.h"

namespace cassette {

namespace {

// A leader high is "the same" as the one before within the ROM's margin of about 1/8, and never
// less than one sample: at 11 kHz a short high is three samples, and a stricter test would
// refuse good leaders.
constexpr double kMarge = 0.12;
// The ROM locks after 20 equal highs. A real leader has hundreds at the least; asking for more
// keeps a stretch of noise or music from passing for one.
constexpr int kHautsAmorce = 64;
// Once a run of highs has this many, a high near their mean continues it too: in hiss two highs
// in a row may each stray by a sample, in opposite ways. Within this many samples of the mean.
constexpr int kHautsMoyenne = 8;
constexpr double kEcartMoyenne = 1.0;
// A leader this long that leads to no file is worth reading again: the shortest other tools
// write has some 460 highs; music and noise seldom hold a pitch that long.
constexpr int kHautsAmorcePerdue = 200;
// A leader's lows are within these parts of its highs.
constexpr double kBasMin = 0.25, kBasMax = 4.0;
// A half-period longer than this many long highs is no part of a bit: the signal was lost.
// Lows may be three times the highs, and a block's last low longer still.
constexpr double kPerte = 6.0;
// How fast the running short and long highs follow the tape's speed: a part of each bit.
constexpr double kSuivi = 1.0 / 16;
// Of the 24 bits of a block's length bytes and checksum.
constexpr int kBitsFinProbable = 16;
// Clear bits in a row outside the running scale that make a new one.
constexpr int kBitsNouvelleEchelle = 4;

bool Proche(double duree, double avant, double marge = kMarge, double echantillons = 1.0) {
    return std::fabs(duree - avant) <= std::max(marge * avant, echantillons);
}

double Mediane(std::array<double, 8> v) {
    std::nth_element(v.begin(), v.begin() + 4, v.end());
    return v[4];
}

}  // namespace

Voie::Voie(double frequence, bool inverse, const Reglages& reglages, std::vector<FichierTrouve>& sortie,
           std::vector<double>& perdues)
    : frequence(frequence),
      inverse(inverse),
      bruit(reglages.bruit),
      margeMoyenne(std::max(kMarge, reglages.margeAmorce)),
      sortie(sortie),
      perdues(perdues) {}

void Voie::Perdre(int hautsVus) {
    if (hautsVus >= kHautsAmorcePerdue) perdues.push_back(debutAmorce);
}

bool Voie::NomLu(std::string& nom) const {
    const Partie& p = courant.parties[1];
    if (!synchronise || !p.lue || !p.juste || p.taille < 4) return false;
    nom.assign(reinterpret_cast<const char*>(courant.octets.data()) + p.debut + 3, p.taille - 4);
    return true;
}

bool Voie::Occupee() const { return phase != Phase::Amorce || hauts >= kHautsAmorce; }

// Only once the data has given its scale: in the leader a spike merely restarts the count of
// equal highs, and a leader has hundreds of them.
double Voie::SeuilBruit() const { return phase == Phase::Octets ? bruit * court : 0; }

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
    if (FichierCommence())
        Echouer(Defaut::Tronque, t, false);
    else
        Perdre(phase == Phase::Amorce ? hauts : hautsAuSync);
    Recommencer();
}

// A cut is a file's only once a known type byte has been read: a leader, a sync and 0x55 happen
// by chance in a trailer or in hiss, and what follows them there breaks off anywhere.
bool Voie::FichierCommence() const { return synchronise && !courant.octets.empty() && !typeInconnu; }

void Voie::Recommencer() {
    phase = Phase::Amorce;
    hauts = 0;
    somme = 0;
    synchronise = false;
}

void Voie::Traiter(bool haut, double debut, double duree) {
    if (phase == Phase::Amorce) return Amorce(haut, debut, duree);
    if (duree > kPerte * std::max(longue, reference)) {
        if (FichierCommence())
            Echouer(Defaut::SignalPerdu, debut, false);
        else
            Perdre(hautsAuSync);
        Recommencer();
        return;
    }
    if (!haut) return;
    if (phase == Phase::Sync) {
        // The sync bit's second high, skipped like its first: the ROM ignores their lengths, and
        // other tools write them at any scale. The data's own scale comes from its first bit.
        court = longue = 0;
        sommeCourts = sommeLongs = 0;
        bitsNets = 0;
        horsEchelle = 0;
        phase = Phase::Octets;
        attendPremier = true;
        bits = 0;
        return;
    }
    if (attendPremier) {
        premierHaut = duree;
        debutBit = debut;
        attendPremier = false;
        return;
    }
    attendPremier = true;
    DeuxHauts(premierHaut, duree, debutBit);
}

void Voie::Amorce(bool haut, double debut, double duree) {
    if (!haut) {
        if (hauts > 0 && (duree > kBasMax * precedent || duree < kBasMin * precedent)) hauts = 0;
        return;
    }
    // Against the high before, or the one before that: a dull deck lengthens the highs after
    // the leader's longer low a little, and the leader's highs then alternate.
    if (hauts > 0 && (Proche(duree, precedent) || (hauts > 1 && Proche(duree, avantPrecedent)) ||
                      (hauts >= kHautsMoyenne && Proche(duree, somme / hauts, margeMoyenne, kEcartMoyenne)))) {
        ++hauts;
        somme += duree;
    } else if (hauts >= kHautsAmorce && duree < kPerte * somme / hauts) {
        // The first high outside the margin, either way.
        reference = somme / hauts;
        hautSync = duree;
        hautsAuSync = hauts;
        longue = 0;
        phase = Phase::Sync;
        courant = {};
        courant.debut = debutAmorce / frequence;
        bloc = 0;
        champ = 0;
        octet = 0;
    } else {
        Perdre(hauts);
        hauts = 1;
        somme = duree;
        debutAmorce = debut;
    }
    avantPrecedent = precedent;
    precedent = duree;
}

void Voie::DeuxHauts(double premier, double second, double debut) {
    const double grand = std::max(premier, second), petit = std::min(premier, second);
    if (!synchronise) {
        // The sync byte: its bits give the data's scale once it has passed, each its short and
        // its long high; until then only the ratio within a bit tells a doubtful one.
        petitsSync[bits] = petit;
        grandsSync[bits] = grand;
        if (grand < 1.3 * petit) ++douteuxOctet;
    } else {
        // Doubtful: the two highs are closer than half the data's own ratio, or both fall on the
        // same side of the middle between its running short and long highs.
        const double milieu = (court + longue) / 2;
        const double seuil = 1 + (longue / court - 1) / 2;
        const bool net = grand >= seuil * petit;
        if (!net || grand < milieu || petit > milieu) {
            ++douteuxOctet;
            if (premierDouteux < 0) {
                premierDouteux = static_cast<long>(courant.octets.size());
                instantDouteux = debut;
            }
            // Clear bits that all fall beside the scale, alike: the tape changed speed, or the
            // writer its timing (some tools write the header slower than the rest). A few in a
            // row give the new scale.
            if (net && horsEchelle > 0 && !Proche(petit, petitsHors / horsEchelle, 0.3)) horsEchelle = 0;
            if (net && horsEchelle == 0) petitsHors = grandsHors = 0;
            if (net) {
                petitsHors += petit;
                grandsHors += grand;
                if (++horsEchelle >= kBitsNouvelleEchelle) {
                    court = petitsHors / horsEchelle;
                    longue = std::max(grandsHors / horsEchelle, 1.3 * court);
                    horsEchelle = 0;
                }
            } else {
                horsEchelle = 0;
            }
        } else {
            horsEchelle = 0;
            court += kSuivi * (petit - court);
            longue += kSuivi * (grand - longue);
            sommeCourts += petit;
            sommeLongs += grand;
            ++bitsNets;
        }
    }
    if (bits == 0) debutOctet = debut;
    if (bits == 0 && partieNeuve) {
        debutPartie = debut;
        partieNeuve = false;
    }
    octet = static_cast<uint8_t>((octet << 1) | (premier > second ? 1 : 0));
    if (++bits < 8) return;
    bits = 0;
    Octet(octet);
    douteuxOctet = 0;
}

void Voie::Octet(uint8_t b) {
    if (!synchronise) {
        // Not the sync byte: that was no leader, or not in this polarity.
        if (b != kOctetSync) {
            Perdre(hautsAuSync);
            return Recommencer();
        }
        synchronise = true;
        court = Mediane(petitsSync);
        longue = std::max(Mediane(grandsSync), 1.3 * court);
        // The sync byte's unclear bits count with the type byte's, which no checksum covers.
        douteuxPartie = douteuxOctet;
        premierDouteux = -1;
        partieNeuve = true;
        return;
    }
    courant.octets.push_back(b);
    courant.bitsDouteux += douteuxOctet;
    douteuxPartie += douteuxOctet;
    const size_t pos = courant.octets.size() - 1;
    if (pos == 0) {
        // An unknown type is a file's only if a block's length and its checksum follow: a
        // leader, a sync and 0x55 happen by chance in a trailer or in hiss.
        typeInconnu = b < kTypeBasic || b > kTypeTableau;
        debutType = debutOctet;
        FinPartie(!typeInconnu);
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
            if (typeInconnu) {
                if (ChecksumDAI({courant.octets.data() + pos - 2, 2}) != b) {
                    Perdre(hautsAuSync);
                    courant = {};
                    return Recommencer();
                }
                courant.octets.resize(1);
                return Echouer(Defaut::TypeInconnu, debutType, true);
            }
            if (ChecksumDAI({courant.octets.data() + pos - 2, 2}) != b) {
                // After good blocks, length bytes read almost wholly from unclear bits are the
                // trailer: the file had fewer blocks, not a damaged length.
                bool justes = courant.defaut == Defaut::Aucun;
                for (int i = 0; i <= bloc; ++i)
                    justes = justes && courant.parties[static_cast<size_t>(i)].juste;
                // The DAI's trailer reads as 0 bits.
                const bool nuls = b == 0 && courant.octets[pos - 1] == 0 && courant.octets[pos - 2] == 0;
                if (bloc > 0 && justes && (nuls || douteuxPartie >= kBitsFinProbable)) courant.blocsAvantFin = bloc;
                NoterBloc(Defaut::ChecksumLongueur, debutOctet);
                return Echouer(Defaut::ChecksumLongueur, debutOctet, true);
            }
            restant = longueur;
            sommeDonnees = kDepartChecksum;
            champ = longueur ? 3 : 4;
            return;
        case 3:
            sommeDonnees = AjouterChecksum(sommeDonnees, b);
            if (--restant == 0) champ = 4;
            return;
        default: {
            // A wrong block still has its length: the next block can be read, and another
            // reading may supply this one.
            const bool juste = sommeDonnees == b;
            if (!juste) NoterBloc(Defaut::ChecksumBloc, debutOctet);
            FinPartie(juste);
            champ = 0;
            if (++bloc < kBlocsParFichier) return;
            courant.fin = debutOctet / frequence;
            Rendre();
            Recommencer();
        }
    }
}

// The part just read ends with this byte; the next one starts after it.
void Voie::FinPartie(bool juste) {
    const size_t fin = courant.octets.size();
    const int i = fin == 1 ? 0 : bloc + 1;
    Partie& p = courant.parties[static_cast<size_t>(i)];
    p.lue = true;
    p.juste = juste;
    p.taille = fin - p.debut;
    p.bitsDouteux = douteuxPartie;
    p.instant = debutPartie / frequence;
    p.instantFin = debutOctet / frequence;
    p.octetDouteux = premierDouteux;
    p.instantDouteux = instantDouteux / frequence;
    douteuxPartie = 0;
    premierDouteux = -1;
    partieNeuve = true;
    if (i + 1 < kParties) courant.parties[static_cast<size_t>(i + 1)].debut = fin;
}

// The first fault is the one reported; `apresOctet`: it is in the byte just read, else in the one
// being read.
void Voie::Noter(Defaut d, double instant, bool apresOctet) {
    if (courant.defaut != Defaut::Aucun) return;
    const size_t n = courant.octets.size();
    courant.defaut = d;
    courant.bloc = (apresOctet ? n <= 1 : n == 0) ? 0 : bloc + 1;
    courant.octet = apresOctet ? (n ? n - 1 : 0) : n;
    courant.instant = instant / frequence;
}

// A block that fails its checksum went wrong where its first unclear bit was, if it had one: a
// dropout or a burst spoils the bits there, and the checksum only tells at the block's end.
void Voie::NoterBloc(Defaut d, double instant) {
    if (premierDouteux < 0) return Noter(d, instant, true);
    if (courant.defaut != Defaut::Aucun) return;
    courant.defaut = d;
    courant.bloc = bloc + 1;
    courant.octet = static_cast<size_t>(premierDouteux);
    courant.instant = instantDouteux / frequence;
}

void Voie::Echouer(Defaut d, double instant, bool apresOctet) {
    Noter(d, instant, apresOctet);
    courant.fin = instant / frequence;
    Rendre();
    Recommencer();
}

void Voie::Rendre() {
    courant.profil.hautAmorce = reference;
    courant.profil.hautCourt = bitsNets ? sommeCourts / bitsNets : court;
    courant.profil.hautLong = bitsNets ? sommeLongs / bitsNets : longue;
    courant.profil.hautNegatif = inverse;
    sortie.push_back(std::move(courant));
    courant = {};
}

}  // namespace cassette

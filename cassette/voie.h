// One reading of the half-periods in one polarity, relying only on what the DAI's ROM relies
// on: a leader is a run of highs of nearly equal length, each compared with the one before; the
// first high outside that margin, longer or shorter, is the sync bit; after it every bit is its
// two highs, a 1 when the first is the longer. Nothing is assumed about how long the data's
// highs are against the leader's: the noise gate and the doubtful-bit test follow the data's own
// running short and long highs. The decoder runs two of these, one for each polarity.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cassette/fichier_trouve.h"
#include "cassette/reglages.h"

namespace cassette {

class Voie {
public:
    // `perdues`: where leaders began (samples) that were long enough to be a file's and led to
    // none, so that their stretch can be read again with other settings.
    Voie(double frequence, bool inverse, const Reglages& reglages, std::vector<FichierTrouve>& sortie,
         std::vector<double>& perdues);

    // One half-period: its level as the recording has it, its start and length in samples.
    void DemiPeriode(bool hautBrut, double debut, double duree);
    // The recording has ended at `t` (samples).
    void Terminer(double t);

    // Locked on a leader or reading a file, with the time its leader started (samples).
    bool Occupee() const;
    double DebutCourant() const { return debutAmorce; }
    // The name block of the file being read, once it has passed its checks.
    bool NomLu(std::string& nom) const;

private:
    enum class Phase { Amorce, Sync, Octets };

    double SeuilBruit() const;
    bool FichierCommence() const;
    void Traiter(bool haut, double debut, double duree);
    void Amorce(bool haut, double debut, double duree);
    void DeuxHauts(double premier, double second, double debut);
    void Octet(uint8_t octet);
    void FinPartie(bool juste);
    void Noter(Defaut d, double instant, bool apresOctet);
    void NoterBloc(Defaut d, double instant);
    void Echouer(Defaut d, double instant, bool apresOctet);
    void Rendre();
    void Recommencer();
    void Perdre(int hautsVus);

    double frequence;
    bool inverse;
    double bruit;
    double margeMoyenne;  // of a leader high against the run's mean
    std::vector<FichierTrouve>& sortie;
    std::vector<double>& perdues;

    // The half-period held back, so that a noise spike after it can be merged into it.
    bool enAttente = false;
    bool attenteHaut = false;
    double attenteDebut = 0, attenteDuree = 0;
    bool absorber = false;

    Phase phase = Phase::Amorce;
    int hauts = 0;         // consecutive leader highs so far
    double somme = 0;      // their total length
    double precedent = 0;  // the last high
    double avantPrecedent = 0;
    double debutAmorce = 0;
    double reference = 0;  // mean leader high, fixed at the sync bit
    double hautSync = 0;   // the sync bit's first high
    int hautsAuSync = 0;   // the leader's highs, counted at the sync bit

    double court = 0, longue = 0;  // running means of the data's short and long highs
    double sommeCourts = 0, sommeLongs = 0;
    int bitsNets = 0;
    int horsEchelle = 0;                               // clear bits in a row outside the running scale, alike
    double petitsHors = 0, grandsHors = 0;             // the sums of their highs
    std::array<double, 8> petitsSync{}, grandsSync{};  // the sync byte's highs, each bit's

    bool attendPremier = true;
    double premierHaut = 0;
    double debutBit = 0;
    int bits = 0;
    uint8_t octet = 0;
    double debutOctet = 0;
    int douteuxOctet = 0;  // within the byte being read

    bool typeInconnu = false;  // the type byte is none of the three: a file only if a block follows
    double debutType = 0;
    bool synchronise = false;  // 0x55 read: from here on, a failure is reported
    FichierTrouve courant;
    int bloc = 0;
    int champ = 0;  // 0, 1 length bytes, 2 length checksum, 3 data, 4 data checksum
    uint16_t longueur = 0;
    uint16_t restant = 0;
    uint8_t sommeDonnees = 0;
    int douteuxPartie = 0;
    long premierDouteux = -1;   // offset of the part's first byte with an unclear bit; -1: none
    double instantDouteux = 0;  // samples: where that bit began
    bool partieNeuve = false;   // the next byte is a part's first
    double debutPartie = 0;     // samples: where the part's first byte began
};

}  // namespace cassette

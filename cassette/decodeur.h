// The decoder of DAI recordings, fed with blocks of samples as they are read, so that its memory
// does not grow with the recording: what it keeps is its state and the file being read. Both
// polarities are read side by side; where both see the same file, the good reading wins.
#pragma once

#include <span>
#include <vector>

#include "cassette/fichier_trouve.h"
#include "cassette/tranchage.h"
#include "cassette/voie.h"

namespace cassette {

class Decodeur {
public:
    explicit Decodeur(double frequence, const Reglages& reglages = ReglagesPossibles()[0]);
    Decodeur(const Decodeur&) = delete;
    Decodeur& operator=(const Decodeur&) = delete;

    // Samples of one channel, full scale +-1.
    void Ajouter(std::span<const float> echantillons);
    // The end of the recording: a file still being read is reported as cut short.
    void Terminer();

    // The files found since the last call, good or damaged, in the order of the recording.
    std::vector<FichierTrouve> Prendre();
    // How many have been found so far.
    size_t Trouves() const { return trouves; }
    // A file's reading is under way, since its leader began at `DebutOccupe` (samples): what a
    // live reading must keep of the samples, to read them again.
    bool Occupe() const;
    double DebutOccupe() const;
    // The name block of a file still being read, once it has passed its checks.
    bool NomEnCours(std::string& nom) const;
    // The highest level of the signal so far (its mean taken away), of full scale.
    float Crete() const { return trancheur.creteMax; }
    // Where (samples) long leaders began that led to no file, in the order seen.
    const std::vector<double>& AmorcesPerdues() const { return perdues; }

private:
    void Resoudre(bool fin);

    double frequence;
    Trancheur trancheur;
    std::vector<Front> fronts;
    bool dejaUnFront = false;
    double dernierFront = 0;
    bool dernierMontant = false;
    std::vector<FichierTrouve> lus[2];  // what each polarity read, not yet weighed
    std::vector<double> perdues;        // samples
    Voie voies[2];
    std::vector<FichierTrouve> prets;
    size_t trouves = 0;
};

// The whole of a recording held in memory, for tests and small tools: read, then what failed or
// was doubtful read again (relecture.h).
std::vector<FichierTrouve> DecoderTout(std::span<const float> echantillons, double frequence);

}  // namespace cassette

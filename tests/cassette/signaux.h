// DAI files of the three kinds and recordings of them made as a cassette or a sound card would
// spoil them: rate, depth, channels, polarity, offset, level, noise, speed and drift.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cassette/encodeur.h"

namespace cassette::test {

using Octets = std::vector<uint8_t>;

Octets FichierCassette(uint8_t type, const std::string& nom, const Octets& bloc2, const Octets& bloc3);
Octets Basic();
Octets Binaire();
Octets Tableau();

struct Conditions {
    double frequence = 44100;
    int bits = 16;   // 8, 16, or 0 for floats as they are
    int canaux = 1;  // 2: the signal on the left, the right one quiet or noisy
    bool bruitAutreCanal = false;
    bool hautPositif = true;
    float amplitude = 0.8f;
    float decalage = 0;            // DC offset, of full scale
    double rsb = 0;                // signal-to-noise ratio in dB; 0: no noise
    double vitesse = 1;            // 1.1: played 10% fast
    double derive = 0;             // the speed moves by this much from start to end
    double silenceEntre = 1.0;     // s between files
    bool ronflement = false;       // 50 Hz hum between files
    double passeBas = 0;           // Hz: a deck's treble loss (two poles) and its coupling (one pole at 40 Hz)
    double passeHaut = 0;          // Hz: a thin deck's bass loss (two poles)
    double ronflement50 = 0;       // 50 Hz hum all along, of the signal's amplitude
    double pleurage = 0;           // wow and flutter: the speed's depth of modulation (0.02: 2 %)
    double frequencePleurage = 4;  // Hz
    double trou = 0;               // s of dropout (nothing but the noise) in the middle of the recording
    double ecretage = 0;           // clipped at this part of the amplitude; 0: none
    Profil profil;                 // the timing written
    unsigned graine = 42;          // of the noise
};

// The files one after the other, interleaved when stereo.
std::vector<float> Enregistrer(const std::vector<Octets>& fichiers, const Conditions& c);

// Quantised to the depth and back, as a sound file would hold it.
void Quantifier(std::vector<float>& e, int bits);

// 50 Hz hum `niveau` times the signal's level from `de` to `a` s, added to a recording.
void Ronfler(std::vector<float>& e, const Conditions& c, double de, double a, double niveau);

}  // namespace cassette::test

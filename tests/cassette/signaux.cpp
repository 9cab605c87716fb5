/*
 * Builds the bytes of three sample DAI files and turns lists of such files into sampled recordings
 * with chosen damage. FichierCassette joins a type byte and three checksummed blocks; Enregistrer
 * sends each file through EncoderSignal and Rendu to get mono samples, then applies the filters,
 * dropout, clipping, hum and noise in that order, each step working on what the one before left.
 * Channels are interleaved next and the bit depth comes last. Ronfler adds hum to a recording
 * already made. The generators are seeded, so a given build repeats the same damage.
 */
#include "signaux.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "cassette/encodeur.h"
#include "cassette/fichier_dai.h"
#include "cassette/signal.h"

namespace cassette::test {

namespace {

// Appends one block: length on two bytes, high byte first, the length's checksum, the data, the
// data's checksum. 500 bytes give 0x01 0xF4 and take 504 bytes in the file. The length must fit 16
// bits.
void Bloc(Octets& f, const Octets& donnees) {
    const Octets longueur{static_cast<uint8_t>(donnees.size() >> 8), static_cast<uint8_t>(donnees.size())};
    f.insert(f.end(), longueur.begin(), longueur.end());
    f.push_back(ChecksumDAI(longueur));
    f.insert(f.end(), donnees.begin(), donnees.end());
    f.push_back(ChecksumDAI(donnees));
}

Octets Motif(size_t n, unsigned graine) {
    std::mt19937 g(graine);
    Octets o(n);
    for (auto& b : o)
        b = static_cast<uint8_t>(g());
    return o;
}

}  // namespace

Octets FichierCassette(uint8_t type, const std::string& nom, const Octets& bloc2, const Octets& bloc3) {
    Octets f{type};
    Bloc(f, Octets(nom.begin(), nom.end()));
    Bloc(f, bloc2);
    Bloc(f, bloc3);
    return f;
}

Octets Basic() {
    // Two tokenised lines, then BASIC's other memory area.
    const Octets programme{0x0B, 0x00, 0x0A, 0x8E, 0x22, 'S',  'A',  'L', 'U',
                           'T',  0x22, 0x00, 0x06, 0x00, 0x14, 0x88, 0x00};
    Octets memoire = Motif(300, 1);
    memoire.insert(memoire.end(), 40, 0x00);
    memoire.insert(memoire.end(), 40, 0xFF);
    return FichierCassette(kTypeBasic, "ENVAHISSEURS", programme, memoire);
}

Octets Binaire() { return FichierCassette(kTypeBinaire, "JEU", {0x00, 0x04}, Motif(500, 2)); }

Octets Tableau() { return FichierCassette(kTypeTableau, "T", {0x10}, Motif(200, 3)); }

// Any depth but 0 and 8, 24 included, is rounded in 16-bit steps. The top is one step short of
// full scale: at 8 bits, 1.0 becomes 127/128 while -1.0 stays -1.0.
void Quantifier(std::vector<float>& e, int bits) {
    if (bits == 0) return;
    const double pleine = bits == 8 ? 128.0 : 32768.0;
    for (float& x : e) {
        const double q = std::clamp(std::round(x * pleine), -pleine, pleine - 1);
        x = static_cast<float>(q / pleine);
    }
}

namespace {

// Two poles of one kind at `coupure` (Butterworth), in place.
void Filtrer(std::vector<float>& e, double frequence, double coupure, bool haut) {
    // A cutoff of 0 means no filter, and one too near half the sampling rate is ignored: at 44100
    // Hz the limit is 19845 Hz.
    if (coupure <= 0 || coupure >= 0.45 * frequence) return;
    const double w = 2 * std::numbers::pi * coupure / frequence, alpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w);
    const double a0 = 1 + alpha, b0 = (haut ? (1 + c) : (1 - c)) / 2 / a0, b1 = (haut ? -(1 + c) : 1 - c) / a0;
    const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : e) {
        const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = static_cast<float>(y);
    }
}

}  // namespace

std::vector<float> Enregistrer(const std::vector<Octets>& fichiers, const Conditions& c) {
    // The whole length first, for the drift.
    double total = 0;
    for (const Octets& f : fichiers)
        EncoderSignal(
            f, [&](Niveau, double cycles) { total += cycles; }, c.profil);
    total += c.silenceEntre * kCyclesParSeconde * static_cast<double>(fichiers.size());

    std::vector<float> mono;
    Rendu rendu(c.frequence, c.hautPositif, c.amplitude);
    double ecoule = 0;
    // `ecoule` counts cycles at nominal speed, as `total` does, so the drift grows from 0 to
    // `derive` whatever the speed. Only the duration handed to Rendu is divided: at 1.1, 1100
    // cycles are rendered as 1000.
    auto ajouter = [&](Niveau n, double cycles) {
        const double t = ecoule / kCyclesParSeconde;
        const double vitesse = c.vitesse * (1 + c.derive * ecoule / total +
                                            c.pleurage * std::sin(2 * std::numbers::pi * c.frequencePleurage * t));
        ecoule += cycles;
        rendu.Ajouter(n, cycles / vitesse, mono);
    };
    for (const Octets& f : fichiers) {
        EncoderSignal(f, ajouter, c.profil);
        const size_t debut = mono.size();
        ajouter(Niveau::Silence, c.silenceEntre * kCyclesParSeconde);
        if (c.ronflement)
            for (size_t i = debut; i < mono.size(); ++i)
                mono[i] += 0.1f * static_cast<float>(std::sin(2 * std::numbers::pi * 50 * (i / c.frequence)));
    }
    rendu.Finir(mono);
    if (c.passeBas > 0) {
        const double a = 1 - std::exp(-2 * std::numbers::pi * c.passeBas / c.frequence);
        const double h = std::exp(-2 * std::numbers::pi * 40 / c.frequence);
        double p1 = 0, p2 = 0, entree = 0, sortie = 0;
        for (float& x : mono) {
            p1 += a * (x - p1);
            p2 += a * (p1 - p2);
            sortie = h * (sortie + p2 - entree);
            entree = p2;
            x = static_cast<float>(sortie);
        }
    }
    Filtrer(mono, c.frequence, c.passeHaut, true);
    if (c.trou > 0) {
        // The dropout comes before the noise, so hiss still covers the gap; the end is clamped for
        // a gap longer than what remains.
        const size_t n = static_cast<size_t>(c.trou * c.frequence), debut = mono.size() / 2;
        std::fill(mono.begin() + static_cast<long>(debut),
                  mono.begin() + static_cast<long>(std::min(mono.size(), debut + n)), 0.0f);
    }
    if (c.ecretage > 0) {
        const float limite = c.ecretage * c.amplitude;
        for (float& x : mono)
            x = std::clamp(x, -limite, limite);
    }
    if (c.ronflement50 > 0)
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] += static_cast<float>(c.ronflement50 * c.amplitude *
                                          std::sin(2 * std::numbers::pi * 50 * (static_cast<double>(i) / c.frequence)));

    std::mt19937 g(c.graine);
    // The deviation follows from the level: 0.8 at 20 dB gives 0.08. With no noise wanted it is 0,
    // which normal_distribution does not accept, hence the 1 below; the other channel divides it
    // out again to hiss at 0.05 in both cases.
    const double ecart = c.rsb > 0 ? c.amplitude / std::pow(10.0, c.rsb / 20) : 0;
    std::normal_distribution<double> bruit(0, ecart > 0 ? ecart : 1);
    std::vector<float> sortie;
    sortie.reserve(mono.size() * static_cast<size_t>(c.canaux));
    for (float x : mono) {
        double v = x + c.decalage;
        if (ecart > 0) v += bruit(g);
        sortie.push_back(static_cast<float>(v));
        if (c.canaux == 2)
            sortie.push_back(c.bruitAutreCanal ? static_cast<float>(0.05 * bruit(g) / (ecart > 0 ? ecart : 1)) : 0.0f);
    }
    Quantifier(sortie, c.bits);
    return sortie;
}

void Ronfler(std::vector<float>& e, const Conditions& c, double de, double a, double niveau) {
    // Indices count floats, so `de` and `a` are seconds in a mono recording only. An end past the
    // recording is cut to its size.
    const size_t fin = std::min(e.size(), static_cast<size_t>(a * c.frequence));
    for (size_t i = static_cast<size_t>(de * c.frequence); i < fin; ++i)
        e[i] += static_cast<float>(niveau * c.amplitude *
                                   std::sin(2 * std::numbers::pi * 50 * static_cast<double>(i) / c.frequence));
}

}  // namespace cassette::test

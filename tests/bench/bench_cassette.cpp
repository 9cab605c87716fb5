// Decoding a 30-minute recording (44.1 kHz, 16-bit mono, files one after another), against a
// bare loop that reads the same samples from the same file and sums them, in the same run.
// Goal: the decoder within 3 times the bare loop, and memory that does not grow with the
// recording (the decoder is fed blocks as they are read). Plain program: run it by hand.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cassette/decodeur.h"
#include "cassette/encodeur.h"
#include "cassette/fichier_dai.h"
#include "cassette/relecture.h"
#include "platform/audio.h"

namespace {

constexpr int kFrequence = 44100;
constexpr double kDuree = 30 * 60;  // s
constexpr long kBloc = 8192;

std::vector<uint8_t> Fichier(unsigned graine) {
    std::mt19937 g(graine);
    std::vector<uint8_t> f{cassette::kTypeBinaire};
    auto bloc = [&](std::vector<uint8_t> d) {
        const std::vector<uint8_t> l{static_cast<uint8_t>(d.size() >> 8), static_cast<uint8_t>(d.size())};
        f.insert(f.end(), l.begin(), l.end());
        f.push_back(cassette::ChecksumDAI(l));
        f.insert(f.end(), d.begin(), d.end());
        f.push_back(cassette::ChecksumDAI(d));
    };
    bloc({'B', 'A', 'N', 'C'});
    bloc({0x00, 0x04});
    std::vector<uint8_t> donnees(6000);
    for (auto& b : donnees)
        b = static_cast<uint8_t>(g());
    bloc(donnees);
    return f;
}

// Files of about 72 s each until the recording is 30 minutes long; returns how many.
int Ecrire(const std::string& chemin) {
    plat::EcritureAudio w;
    if (plat::CreerWav(w, chemin, kFrequence, 1, plat::Profondeur::S16) != 0) return -1;
    cassette::Rendu rendu(kFrequence, false, 0.7f);
    std::vector<float> e;
    size_t total = 0;
    int fichiers = 0;
    while (total < kDuree * kFrequence) {
        cassette::EncoderSignal(Fichier(static_cast<unsigned>(fichiers)), [&](cassette::Niveau n, double cycles) {
            rendu.Ajouter(n, cycles, e);
            if (e.size() >= static_cast<size_t>(kBloc)) {
                plat::EcrireAudio(w, e.data(), static_cast<long>(e.size()));
                total += e.size();
                e.clear();
            }
        });
        ++fichiers;
    }
    rendu.Finir(e);
    plat::EcrireAudio(w, e.data(), static_cast<long>(e.size()));
    return plat::FermerWav(w) == 0 ? fichiers : -1;
}

using Horloge = std::chrono::steady_clock;

double Secondes(Horloge::time_point depuis) { return std::chrono::duration<double>(Horloge::now() - depuis).count(); }

double LectureNue(const std::string& chemin, double& somme) {
    plat::LectureAudio l;
    int systeme = 0;
    plat::OuvrirLectureAudio(l, chemin, systeme);
    std::vector<float> tampon(kBloc);
    const auto debut = Horloge::now();
    somme = 0;
    long n = 0;
    while ((n = plat::LireAudio(l, tampon.data(), kBloc)) > 0)
        for (long i = 0; i < n; ++i)
            somme += tampon[static_cast<size_t>(i)];
    const double t = Secondes(debut);
    plat::FermerAudio(l);
    return t;
}

double Decodage(const std::string& chemin, size_t& bons, size_t& abimes) {
    plat::LectureAudio l;
    int systeme = 0;
    plat::OuvrirLectureAudio(l, chemin, systeme);
    std::vector<float> tampon(kBloc);
    const auto debut = Horloge::now();
    cassette::Decodeur d(l.frequence);
    bons = abimes = 0;
    auto compter = [&] {
        for (const auto& f : d.Prendre())
            (f.Bon() ? bons : abimes)++;
    };
    long n = 0;
    while ((n = plat::LireAudio(l, tampon.data(), kBloc)) > 0) {
        d.Ajouter({tampon.data(), static_cast<size_t>(n)});
        compter();
    }
    d.Terminer();
    compter();
    const double t = Secondes(debut);
    plat::FermerAudio(l);
    return t;
}

// The cost of the passes after the first: 5 minutes in memory, one file with 20 ms gone in its
// data, decoded once by the first pass alone and once with the reading again of that file.
void CoutDesRelectures() {
    std::vector<float> e;
    cassette::Rendu rendu(kFrequence, false, 0.7f);
    std::vector<size_t> milieux;
    for (unsigned i = 0; e.size() < 5 * 60 * static_cast<size_t>(kFrequence); ++i) {
        const size_t debut = e.size();
        cassette::EncoderSignal(Fichier(i), [&](cassette::Niveau n, double cycles) { rendu.Ajouter(n, cycles, e); });
        milieux.push_back((debut + e.size()) / 2);
    }
    rendu.Finir(e);
    const size_t trou = milieux[milieux.size() / 2];
    std::fill(e.begin() + static_cast<long>(trou), e.begin() + static_cast<long>(trou + kFrequence / 50), 0.0f);
    auto debut = Horloge::now();
    cassette::Decodeur d(kFrequence);
    for (size_t i = 0; i < e.size(); i += kBloc)
        d.Ajouter({e.data() + i, std::min<size_t>(kBloc, e.size() - i)});
    d.Terminer();
    const size_t premiers = d.Prendre().size();
    const double premiere = Secondes(debut);
    debut = Horloge::now();
    size_t abimes = 0;
    for (const auto& f : cassette::DecoderTout(e, kFrequence))
        abimes += !f.Bon();
    const double toutes = Secondes(debut);
    std::printf(
        "relectures : %zu fichiers en 5 min, un abîmé (%zu après relecture) : première passe %.3f s, avec "
        "les relectures %.3f s (+%.3f s)\n",
        premiers, abimes, premiere, toutes, toutes - premiere);
}

long MemoireMaxKo() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main() {
    const std::string chemin = "/tmp/bench_cassette_" + std::to_string(::getpid()) + ".wav";
    const int fichiers = Ecrire(chemin);
    if (fichiers < 0) {
        std::fprintf(stderr, "écriture de %s impossible\n", chemin.c_str());
        return 1;
    }
    const long memoireApresEcriture = MemoireMaxKo();
    double nue = 1e9, decodage = 1e9, somme = 0;
    size_t bons = 0, abimes = 0;
    // Best of three of each, alternated, so that both find the file in the page cache.
    for (int essai = 0; essai < 3; ++essai) {
        nue = std::min(nue, LectureNue(chemin, somme));
        decodage = std::min(decodage, Decodage(chemin, bons, abimes));
    }
    ::unlink(chemin.c_str());
    std::printf("enregistrement : %.0f min à %d Hz, 16 bits mono, %d fichiers\n", kDuree / 60, kFrequence, fichiers);
    std::printf("lecture et somme : %.3f s (somme %.1f)\n", nue, somme);
    std::printf("lecture et décodage : %.3f s, %zu fichiers bons, %zu abîmés\n", decodage, bons, abimes);
    std::printf("rapport : %.2f (but : au plus 3)\n", decodage / nue);
    std::printf("mémoire maximale : %ld Kio après l'écriture, %ld Kio à la fin\n", memoireApresEcriture,
                MemoireMaxKo());
    CoutDesRelectures();
    return decodage <= 3 * nue && bons == static_cast<size_t>(fichiers) && abimes == 0 ? 0 : 1;
}

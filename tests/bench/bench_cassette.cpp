// Decoding a 30-minute recording (44.1 kHz, 16-bit mono, files one after another), against a
// bare loop that reads the same samples from the same file as floats, 64 K frames at a time,
// and keeps a running sum of them, in the same run.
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
// Frames read at a time, by the bare loop and by the decoding alike.
constexpr long kBloc = 65536;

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
    // Four sums side by side, so that the sum costs what the additions cost, not their latency.
    double s[4] = {};
    while ((n = plat::LireAudio(l, tampon.data(), kBloc)) > 0)
        for (long i = 0; i < n; ++i)
            s[i & 3] += tampon[static_cast<size_t>(i)];
    somme = s[0] + s[1] + s[2] + s[3];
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

// The recording's samples by position, as import reads them again.
class SourceFichier : public cassette::Source {
public:
    explicit SourceFichier(plat::LectureAudio& l) : l(l) {}
    long Lire(int64_t debut, std::span<float> sortie) override {
        if (!plat::PositionnerAudio(l, debut)) return -1;
        return plat::LireAudio(l, sortie.data(), static_cast<long>(sortie.size()));
    }

private:
    plat::LectureAudio& l;
};

// All that import does to find the files: the first pass, then the long leaders without a file,
// the gaps between files (silences) read with the filtering settings, and the doubtful files.
double DecodageComplet(const std::string& chemin, size_t& bons) {
    plat::LectureAudio l;
    int systeme = 0;
    plat::OuvrirLectureAudio(l, chemin, systeme);
    std::vector<float> tampon(kBloc);
    const auto debut = Horloge::now();
    cassette::Decodeur d(l.frequence);
    std::vector<cassette::FichierTrouve> trouves;
    long n = 0;
    int64_t lues = 0;
    while ((n = plat::LireAudio(l, tampon.data(), kBloc)) > 0) {
        d.Ajouter({tampon.data(), static_cast<size_t>(n)});
        lues += n;
        for (auto& f : d.Prendre())
            trouves.push_back(std::move(f));
    }
    d.Terminer();
    for (auto& f : d.Prendre())
        trouves.push_back(std::move(f));
    SourceFichier source(l);
    cassette::Reprendre(trouves, d.AmorcesPerdues(), source, l.frequence, lues);
    cassette::Rechercher(trouves, source, l.frequence, lues);
    cassette::Relire(trouves, source, l.frequence, lues);
    const double t = Secondes(debut);
    bons = static_cast<size_t>(std::count_if(trouves.begin(), trouves.end(), [](const auto& f) { return f.Bon(); }));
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
    double nue = 1e9, decodage = 1e9, complet = 1e9, somme = 0;
    size_t bons = 0, abimes = 0, bonsComplet = 0;
    // Best of three of each, alternated, so that both find the file in the page cache.
    for (int essai = 0; essai < 3; ++essai) {
        nue = std::min(nue, LectureNue(chemin, somme));
        decodage = std::min(decodage, Decodage(chemin, bons, abimes));
        complet = std::min(complet, DecodageComplet(chemin, bonsComplet));
    }
    ::unlink(chemin.c_str());
    std::printf("enregistrement : %.0f min à %d Hz, 16 bits mono, %d fichiers\n", kDuree / 60, kFrequence, fichiers);
    std::printf("lecture et somme : %.3f s (somme %.1f)\n", nue, somme);
    std::printf("lecture et décodage : %.3f s, %zu fichiers bons, %zu abîmés\n", decodage, bons, abimes);
    std::printf("rapport : %.2f (but : au plus 3)\n", decodage / nue);
    std::printf("avec les passes suivantes, comme import : %.3f s, %zu fichiers bons ; rapport %.2f\n", complet,
                bonsComplet, complet / nue);
    std::printf("mémoire maximale : %ld Kio après l'écriture, %ld Kio à la fin\n", memoireApresEcriture,
                MemoireMaxKo());
    CoutDesRelectures();
    return complet <= 3 * nue && bons == static_cast<size_t>(fichiers) && abimes == 0 ? 0 : 1;
}

#include "cassette/relecture.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include "cassette/decodeur.h"
#include "cassette/reglages.h"
#include "cassette/tranchage.h"

namespace cassette {

namespace {

constexpr double kAvant = 0.2;         // s read again before a file's leader starts
constexpr double kApres = 0.5;         // s after a good file's end
constexpr size_t kBloc = 8192;         // samples read at a time
constexpr double kEcartDebut = 0.5;    // s: two readings of one file start their leaders this close
constexpr double kLongueurAmorce = 5;  // s: longer than any leader
constexpr double kLongueurSonde = 8;   // s: a leader and the start of its file
constexpr int kSondesMax = 16;         // long leaders without a file read again, per recording
constexpr double kApresFin = 0.5;      // s: a file's trailer, after its last byte
constexpr double kTrouMin = 1.0;       // s: a shorter gap between files holds no other file
constexpr double kResteMax = 15 * 60;  // s: longer than a block of 65535 bytes on tape

std::span<const uint8_t> OctetsPartie(const FichierTrouve& f, int i) {
    const Partie& p = f.parties[static_cast<size_t>(i)];
    return {f.octets.data() + p.debut, p.taille};
}

bool Egales(std::span<const uint8_t> a, std::span<const uint8_t> b) { return std::ranges::equal(a, b); }

// Of two readings of the same file: the good one, else the one that went further.
bool Meilleure(const FichierTrouve& a, const FichierTrouve& b) {
    if (a.Bon() != b.Bon()) return a.Bon();
    return a.octets.size() > b.octets.size();
}

const Reglages* ReglagesNommes(const std::string& nom) {
    for (const Reglages& r : ReglagesPossibles())
        if (nom == r.nom) return &r;
    return nullptr;
}

// Two readings of the signal as it is, which differ only in hysteresis or noise gate, see the
// same edges wherever the signal is steep: where hiss moved an edge for one it moved it for the
// other, and their agreeing proves nothing (two such readings once agreed on a wrong name block
// whose checksum passed, while every filtered reading gave the right one).
bool MemesFronts(const FichierTrouve& a, const FichierTrouve& b) {
    const Reglages *x = ReglagesNommes(a.lecture), *y = ReglagesNommes(b.lecture);
    const auto brut = [](const Reglages* r) { return r && r->passeHaut <= 0 && r->passeBas <= 0 && r->aigus <= 0; };
    return brut(x) && brut(y);
}

void Decaler(FichierTrouve& f, double secondes) {
    f.debut += secondes;
    f.fin += secondes;
    f.instant += secondes;
    for (Partie& p : f.parties) {
        p.instant += secondes;
        p.instantFin += secondes;
        p.instantDouteux += secondes;
    }
}

// Where in the recording the byte at `offset` of part `p` was: bytes take the same time on tape.
double InstantOctet(const Partie& p, size_t offset) {
    if (p.taille < 2) return p.instant;
    return p.instant +
           (p.instantFin - p.instant) * static_cast<double>(offset - p.debut) / static_cast<double>(p.taille - 1);
}

}  // namespace

long SourceMemoire::Lire(int64_t debut, std::span<float> sortie) {
    if (debut < 0) return -1;
    if (static_cast<size_t>(debut) >= echantillons.size()) return 0;
    const size_t n = std::min(sortie.size(), echantillons.size() - static_cast<size_t>(debut));
    std::copy_n(echantillons.begin() + debut, n, sortie.begin());
    return static_cast<long>(n);
}

FichierTrouve Juger(const std::vector<FichierTrouve>& lectures) {
    for (const FichierTrouve& l : lectures)
        if (l.Bon() && l.bitsDouteux == 0) return l;
    const FichierTrouve* meilleure = &lectures.front();
    for (const FichierTrouve& l : lectures)
        if (Meilleure(l, *meilleure)) meilleure = &l;

    std::vector<uint8_t> octets;
    std::array<Partie, kParties> parties{};
    std::vector<std::string> noms;
    std::vector<size_t> ecarts;
    std::vector<double> instants;
    int douteux = 0;
    bool reglee = true;
    for (int i = 0; i < kParties; ++i) {
        std::vector<const FichierTrouve*> justes;
        for (const FichierTrouve& l : lectures)
            if (l.parties[static_cast<size_t>(i)].lue && l.parties[static_cast<size_t>(i)].juste) justes.push_back(&l);
        const FichierTrouve* choisie = nullptr;
        for (const FichierTrouve* j : justes)
            if (j->parties[static_cast<size_t>(i)].bitsDouteux == 0) {
                choisie = j;
                break;
            }
        // Two doubtful readings that agree settle a part only when no other reading that passed
        // gives it otherwise: the type byte has no checksum, and hiss can fool two readings the
        // same way.
        bool contredite = false;
        for (size_t a = 1; a < justes.size(); ++a)
            contredite = contredite || !Egales(OctetsPartie(*justes[0], i), OctetsPartie(*justes[a], i));
        for (size_t a = 0; !choisie && !contredite && a < justes.size(); ++a)
            for (size_t b = a + 1; !choisie && b < justes.size(); ++b)
                if (!MemesFronts(*justes[a], *justes[b]) &&
                    Egales(OctetsPartie(*justes[a], i), OctetsPartie(*justes[b], i)))
                    choisie = justes[a];
        if (!choisie) {
            reglee = false;
            // Against the first reading that gives the part otherwise.
            size_t autre = 1;
            while (autre < justes.size() && Egales(OctetsPartie(*justes[0], i), OctetsPartie(*justes[autre], i)))
                ++autre;
            if (autre < justes.size()) {
                const auto x = OctetsPartie(*justes[0], i), y = OctetsPartie(*justes[autre], i);
                const Partie& p = justes[0]->parties[static_cast<size_t>(i)];
                for (size_t k = 0; k < std::min(x.size(), y.size()); ++k)
                    if (x[k] != y[k]) {
                        ecarts.push_back(p.debut + k);
                        instants.push_back(InstantOctet(p, p.debut + k));
                    }
            }
            continue;
        }
        const auto morceau = OctetsPartie(*choisie, i);
        parties[static_cast<size_t>(i)] = choisie->parties[static_cast<size_t>(i)];
        parties[static_cast<size_t>(i)].debut = octets.size();
        octets.insert(octets.end(), morceau.begin(), morceau.end());
        douteux += choisie->parties[static_cast<size_t>(i)].bitsDouteux;
        if (std::find(noms.begin(), noms.end(), choisie->lecture) == noms.end()) noms.push_back(choisie->lecture);
    }
    FichierTrouve r = *meilleure;
    if (!reglee) {
        if (r.Bon()) {
            r.defaut = Defaut::Douteux;
            r.ecarts = ecarts;
            r.instantsEcarts = instants;
        }
        return r;
    }
    r.defaut = Defaut::Aucun;
    r.bloc = 0;
    r.octet = 0;
    r.instant = 0;
    r.octets = std::move(octets);
    r.parties = parties;
    r.bitsDouteux = douteux;
    r.lecture.clear();
    for (const std::string& n : noms)
        r.lecture += (r.lecture.empty() ? "" : " et ") + n;
    return r;
}

namespace {

// Each block read with this many samples either side, filtered forward and backward, and only
// its middle kept: the filters' transients die out well within the margin.
constexpr int64_t kMargeFiltre = 4096;

// Samples from `pos` on, at most `voulu`, filtered without phase shift as `r` asks; how many, 0
// at the end, -1 when reading failed.
long LireSansDephasage(Source& source, double frequence, const Reglages& r, int64_t pos, size_t voulu,
                       std::vector<float>& tampon, std::vector<float>& bloc) {
    int64_t depuis = std::max<int64_t>(0, pos - kMargeFiltre);
    tampon.resize(static_cast<size_t>(pos - depuis) + voulu + static_cast<size_t>(kMargeFiltre));
    size_t lus = 0;
    while (lus < tampon.size()) {
        long n = source.Lire(depuis + static_cast<int64_t>(lus), {tampon.data() + lus, tampon.size() - lus});
        // A live source keeps only so much before a file: without the margin, then.
        if (n < 0 && lus == 0 && depuis < pos) {
            depuis = pos;
            tampon.resize(voulu + static_cast<size_t>(kMargeFiltre));
            n = source.Lire(depuis, {tampon.data(), tampon.size()});
        }
        if (n < 0) return -1;
        if (n == 0) break;
        lus += static_cast<size_t>(n);
    }
    const size_t avant = static_cast<size_t>(pos - depuis);
    if (lus <= avant) return 0;
    std::span<float> x(tampon.data(), lus);
    for (float& v : x)
        if (!std::isfinite(v)) v = 0;
    FiltrerSansDephasage(x, frequence, r);
    const size_t n = std::min(voulu, lus - avant);
    std::copy_n(tampon.begin() + static_cast<std::ptrdiff_t>(avant), n, bloc.begin());
    return static_cast<long>(n);
}

// The files that one reading with `r` finds between `debut` and `fin`, times from the recording's
// start.
bool LireTroncon(Source& source, double frequence, const Reglages& r, int64_t debut, int64_t fin,
                 std::vector<FichierTrouve>& trouves) {
    std::vector<float> bloc(kBloc), tampon;
    Reglages tranchage = r;
    if (r.sansDephasage) tranchage.passeHaut = tranchage.passeBas = 0;
    Decodeur d(frequence, tranchage);
    for (int64_t pos = debut; pos < fin;) {
        const size_t voulu = static_cast<size_t>(std::min<int64_t>(kBloc, fin - pos));
        const long n = r.sansDephasage ? LireSansDephasage(source, frequence, r, pos, voulu, tampon, bloc)
                                       : source.Lire(pos, {bloc.data(), voulu});
        if (n < 0) return false;
        if (n == 0) break;
        d.Ajouter({bloc.data(), static_cast<size_t>(n)});
        pos += n;
    }
    d.Terminer();
    trouves = d.Prendre();
    for (FichierTrouve& f : trouves) {
        Decaler(f, static_cast<double>(debut) / frequence);
        f.lecture = r.nom;
    }
    return true;
}

}  // namespace

bool Rechercher(std::vector<FichierTrouve>& trouves, Source& source, double frequence, int64_t total) {
    // The gaps between the files found (all of the recording when none was).
    std::vector<std::pair<double, double>> trous;
    double depuis = 0;
    for (const FichierTrouve& t : trouves) {
        trous.push_back({depuis, t.debut});
        depuis = t.fin + kApresFin;
    }
    trous.push_back({depuis, static_cast<double>(total) / frequence});
    std::vector<FichierTrouve> nouveaux;
    for (const auto& [de, a] : trous) {
        if (a - de < kTrouMin) continue;
        const int64_t debut = std::max<int64_t>(0, std::llround(de * frequence));
        const int64_t fin = std::min<int64_t>(total, std::llround(a * frequence));
        // Every filtering setting, each file kept from the first that finds it: one setting may
        // find one file of the gap and another the rest.
        const size_t avant = nouveaux.size();
        for (const Reglages& r : ReglagesPossibles()) {
            if (r.passeHaut <= 0 && r.passeBas <= 0) continue;
            std::vector<FichierTrouve> lus;
            if (!LireTroncon(source, frequence, r, debut, fin, lus)) return false;
            for (FichierTrouve& n : lus) {
                const bool vu =
                    std::any_of(nouveaux.begin() + static_cast<std::ptrdiff_t>(avant), nouveaux.end(),
                                [&](const FichierTrouve& v) { return n.debut <= v.fin && v.debut <= n.fin; });
                if (!vu) nouveaux.push_back(std::move(n));
            }
        }
    }
    for (FichierTrouve& n : nouveaux)
        trouves.push_back(std::move(n));
    std::stable_sort(trouves.begin(), trouves.end(),
                     [](const FichierTrouve& x, const FichierTrouve& y) { return x.debut < y.debut; });
    return true;
}

bool Reprendre(std::vector<FichierTrouve>& trouves, std::vector<double> amorces, Source& source, double frequence,
               int64_t total) {
    std::sort(amorces.begin(), amorces.end());
    double repris = -1;  // s: the end of the last stretch read again
    int sondes = 0;
    for (double echantillon : amorces) {
        const double a = echantillon / frequence;
        if (a < repris) continue;
        // A file whose leader began within a leader's length after it explains it (a leader
        // broken by a spike, then locked again).
        bool explique = false;
        double suivant = static_cast<double>(total) / frequence;
        for (const FichierTrouve& t : trouves) {
            // ... and so does a file's own trailer, whose highs may alternate as a leader's do.
            explique = explique || (t.debut >= a - kAvant && t.debut <= a + kLongueurAmorce) ||
                       (a >= t.debut && a <= t.fin + kApresFin);
            if (t.debut > a + kLongueurAmorce) suivant = std::min(suivant, t.debut);
        }
        if (explique) continue;
        // Music can hold a pitch as long as a leader, many times over: a few probes only, each
        // a short stretch, and the whole stretch to the next file only for settings that found
        // a file's start in it.
        if (++sondes > kSondesMax) break;
        const int64_t debut = std::max<int64_t>(0, std::llround((a - kAvant) * frequence));
        const int64_t fin = std::min<int64_t>(total, std::llround(suivant * frequence));
        const int64_t finSonde = std::min<int64_t>(fin, debut + std::llround(kLongueurSonde * frequence));
        repris = static_cast<double>(finSonde) / frequence;
        for (const Reglages& r : ReglagesPossibles()) {
            if (&r == &ReglagesPossibles()[0]) continue;
            std::vector<FichierTrouve> nouveaux;
            if (!LireTroncon(source, frequence, r, debut, finSonde, nouveaux)) return false;
            if (nouveaux.empty()) continue;
            if (finSonde < fin && !LireTroncon(source, frequence, r, debut, fin, nouveaux)) return false;
            repris = suivant;
            for (FichierTrouve& n : nouveaux)
                trouves.push_back(std::move(n));
            std::stable_sort(trouves.begin(), trouves.end(),
                             [](const FichierTrouve& x, const FichierTrouve& y) { return x.debut < y.debut; });
            break;
        }
    }
    return true;
}

bool Relire(std::vector<FichierTrouve>& trouves, Source& source, double frequence, int64_t total) {
    const std::vector<Reglages>& reglages = ReglagesPossibles();
    for (size_t k = 0; k < trouves.size(); ++k) {
        FichierTrouve& t = trouves[k];
        if (t.lecture.empty()) t.lecture = reglages[0].nom;
        if (t.Bon() && t.bitsDouteux == 0) continue;
        // From a little before its leader, but not into the file before it.
        const double depuis = std::max(t.debut - kAvant, k > 0 ? trouves[k - 1].fin : 0.0);
        const int64_t debut = std::max<int64_t>(0, std::llround(depuis * frequence));
        int64_t fin =
            k + 1 < trouves.size() ? static_cast<int64_t>(std::llround(trouves[k + 1].debut * frequence)) : total;
        // A good file ends where it was read to; a failed one, at most a block's length later.
        fin = std::min<int64_t>(fin, std::llround((t.fin + (t.Bon() ? kApres : kResteMax)) * frequence));
        std::vector<FichierTrouve> lectures{t};
        std::vector<std::string> essais;
        FichierTrouve jugee = Juger(lectures);
        for (const Reglages& r : reglages) {
            if (jugee.Bon()) break;
            if (r.nom == t.lecture) continue;
            std::vector<FichierTrouve> autres;
            if (!LireTroncon(source, frequence, r, debut, fin, autres)) return false;
            essais.push_back(r.nom);
            // The reading of this file: the one whose leader starts nearest to its own (the stretch
            // may begin inside the file before).
            FichierTrouve* proche = nullptr;
            for (FichierTrouve& a : autres)
                if (a.debut <= t.fin && t.debut <= a.fin &&
                    (!proche || std::fabs(a.debut - t.debut) < std::fabs(proche->debut - t.debut)))
                    proche = &a;
            if (proche && std::fabs(proche->debut - t.debut) < kEcartDebut) lectures.push_back(std::move(*proche));
            jugee = Juger(lectures);
        }
        jugee.essais = std::move(essais);
        t = std::move(jugee);
    }
    return true;
}

}  // namespace cassette

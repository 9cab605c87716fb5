/*
 * Turns a block into a token stream that can be unpacked inside the block's own space, and wraps
 * it in a checksummed frame. Compression finds the matches at each position, picks the cheapest
 * chain of tokens from the end backwards, then cuts the tokens where decoding would catch up with
 * its own input. Frames are kept in one small shared list, empty ones included, so a block that
 * does not shrink is not tried again while it stays there. A frame from elsewhere is accepted only
 * after it has been rebuilt and decoded.
 */
#include "compression/lz_dai.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/protocole_dai.h"
#include "fichierdai/checksum.h"

namespace lzdai {

namespace {

// Longest matches at each position: within the short distances, and at any distance.
struct Copies {
    std::vector<uint8_t> courte, longue;
    std::vector<uint32_t> distLongue;  // the nearest distance that gives `longue`
};

// Candidates walked per position: enough for text and code, and a bound on the time for a block
// of one repeated pattern, where the first candidates already give the longest match.
constexpr int kCandidatsMax = 4096;

// Each hash of three bytes heads a chain of earlier positions, newest first, so distances only
// grow along the walk. That order lets the strict comparison keep the nearest distance for the
// longest match, and lets the walk stop at the first distance out of range.
Copies ChercherCopies(std::span<const uint8_t> d) {
    const size_t n = d.size();
    Copies c{std::vector<uint8_t>(n, 0), std::vector<uint8_t>(n, 0), std::vector<uint32_t>(n, 0)};
    constexpr uint32_t kAucun = std::numeric_limits<uint32_t>::max();
    constexpr int kBitsHachage = 15;
    std::vector<uint32_t> tete(size_t{1} << kBitsHachage, kAucun), precedent(n, kAucun);
    auto hachage = [&](size_t i) {
        const uint32_t v = d[i] | (d[i + 1] << 8) | (d[i + 2] << 16);
        return (v * 2654435761u) >> (32 - kBitsHachage);
    };
    for (size_t i = 0; i + kCopieMin <= n; ++i) {
        const uint32_t h = hachage(i);
        const size_t maxLg = std::min<size_t>(kCopieMax, n - i);
        size_t meilleureCourte = 0, meilleureLongue = 0;
        int vus = 0;
        for (uint32_t j = tete[h]; j != kAucun && vus < kCandidatsMax; j = precedent[j], ++vus) {
            const size_t dist = i - j;
            if (dist > static_cast<size_t>(kDistanceMax)) break;
            size_t lg = 0;
            // Lengths come from the bytes themselves, so a hash collision yields fewer than three
            // and is dropped below. A match may run past i into the bytes it is to produce, which
            // the decoder's bytewise copy allows.
            while (lg < maxLg && d[j + lg] == d[i + lg])
                ++lg;
            if (dist <= static_cast<size_t>(kDistanceCourte) && lg > meilleureCourte) meilleureCourte = lg;
            if (lg > meilleureLongue) {
                meilleureLongue = lg;
                c.distLongue[i] = static_cast<uint32_t>(dist);
            }
            if (meilleureLongue == maxLg && (meilleureCourte == maxLg || dist > static_cast<size_t>(kDistanceCourte)))
                break;
        }
        if (meilleureCourte >= kCopieMin) c.courte[i] = static_cast<uint8_t>(meilleureCourte);
        if (meilleureLongue >= kCopieMin) c.longue[i] = static_cast<uint8_t>(meilleureLongue);
        // Linked in only after the search, so a position never finds itself and every distance is
        // at least 1.
        precedent[i] = tete[h];
        tete[h] = static_cast<uint32_t>(i);
    }
    return c;
}

// The nearest short distance that gives at least `lg` bytes at `i`.
uint32_t DistanceCourte(std::span<const uint8_t> d, size_t i, size_t lg) {
    for (size_t dist = 1; dist <= static_cast<size_t>(kDistanceCourte) && dist <= i; ++dist) {
        size_t k = 0;
        while (k < lg && d[i - dist + k] == d[i + k])
            ++k;
        if (k == lg) return static_cast<uint32_t>(dist);
    }
    return 0;
}

struct Jeton {
    uint32_t longueur;  // bytes written
    uint32_t distance;  // 0 for a literal run
    bool lointain;
};

// The cheapest sequence of tokens for the whole block (bytes of stream), from its end backwards.
std::vector<Jeton> Analyser(std::span<const uint8_t> d) {
    const size_t n = d.size();
    const Copies c = ChercherCopies(d);
    // cout[i] is the fewest stream bytes for everything from i on, and cout[n] is 0. For seven
    // equal bytes, cout[1] is 2 (a match of 6) and cout[0] is 4 (one literal, then that match).
    std::vector<uint32_t> cout(n + 1, 0);
    std::vector<Jeton> choix(n);
    for (size_t i = n; i-- > 0;) {
        uint32_t meilleur = std::numeric_limits<uint32_t>::max();
        for (size_t k = 1; k <= static_cast<size_t>(kLitteraux) && i + k <= n; ++k) {
            const uint32_t v = static_cast<uint32_t>(1 + k) + cout[i + k];
            if (v < meilleur) {
                meilleur = v;
                choix[i] = {static_cast<uint32_t>(k), 0, false};
            }
        }
        // Every shorter length of a match is valid too, and is tried because stopping early may
        // let a cheaper token follow. Lengths up to courte cost two bytes, the rest three.
        for (size_t lg = kCopieMin; lg <= c.longue[i]; ++lg) {
            const bool courte = lg <= c.courte[i];
            const uint32_t v = (courte ? 2u : 3u) + cout[i + lg];
            if (v < meilleur) {
                meilleur = v;
                // The 1 only marks a short match; its true distance is looked up afterwards, for
                // the chosen tokens alone.
                choix[i] = {static_cast<uint32_t>(lg), courte ? 1u : c.distLongue[i], !courte};
            }
        }
        cout[i] = meilleur;
    }
    std::vector<Jeton> jetons;
    for (size_t i = 0; i < n; i += choix[i].longueur) {
        Jeton j = choix[i];
        if (j.distance != 0 && !j.lointain) j.distance = DistanceCourte(d, i, j.longueur);
        jetons.push_back(j);
    }
    return jetons;
}

}  // namespace

std::vector<uint8_t> Compresser(std::span<const uint8_t> donnees) {
    const std::vector<Jeton> jetons = Analyser(donnees);
    // Where the output first leads the stream the most: the tokens stop there, the rest is raw.
    long avance = 0, meilleure = 0;
    size_t coupe = 0, ecrits = 0, ecritsCoupe = 0;
    for (size_t k = 0; k < jetons.size(); ++k) {
        const Jeton& j = jetons[k];
        const long taille = j.distance == 0 ? 1 + static_cast<long>(j.longueur) : (j.lointain ? 3 : 2);
        avance += static_cast<long>(j.longueur) - taille;
        ecrits += j.longueur;
        // The strict test takes the first of equal leads. The decoder stops as soon as w reaches
        // r, which happens at that first maximum, so tokens kept beyond it would be taken for raw
        // bytes. When no lead is ever gained, coupe stays 0 and the stream is the block itself.
        if (avance > meilleure) {
            meilleure = avance;
            coupe = k + 1;
            ecritsCoupe = ecrits;
        }
    }
    std::vector<uint8_t> flux;
    size_t i = 0;
    for (size_t k = 0; k < coupe; ++k) {
        const Jeton& j = jetons[k];
        if (j.distance == 0) {
            flux.push_back(static_cast<uint8_t>(j.longueur - 1));
            flux.insert(flux.end(), donnees.begin() + static_cast<long>(i),
                        donnees.begin() + static_cast<long>(i + j.longueur));
        } else {
            // Both values are stored less their minimum, so that 256 fits in one byte and 65536 in
            // two. Ten bytes at distance 300 give C7h 01h 2Bh: 80h + 40h + 7, then 299 high byte
            // first.
            const uint32_t o = j.distance - 1;
            const uint8_t t = static_cast<uint8_t>(kJetonCopie | (j.longueur - kCopieMin));
            if (j.lointain) {
                flux.push_back(t | kJetonLointain);
                flux.push_back(static_cast<uint8_t>(o >> 8));
            } else {
                flux.push_back(t);
            }
            flux.push_back(static_cast<uint8_t>(o & 0xFF));
        }
        i += j.longueur;
    }
    flux.insert(flux.end(), donnees.begin() + static_cast<long>(ecritsCoupe), donnees.end());
    return flux;
}

Decodage Decompresser(std::span<const uint8_t> flux, std::span<uint8_t> bloc) {
    const size_t n = bloc.size();
    if (flux.empty() || flux.size() > n) return Decodage::TropLong;
    // Stream and output share the block from here on. Seven equal bytes make a stream of four, so
    // r starts at 3 and w at 0, and the last token brings both to 7.
    std::copy(flux.begin(), flux.end(), bloc.end() - static_cast<long>(flux.size()));
    size_t w = 0, r = n - flux.size();
    auto lire = [&](uint8_t& b) {
        if (r >= n) return false;
        b = bloc[r++];
        return true;
    };
    while (w < r) {
        uint8_t t = 0;
        if (!lire(t)) return Decodage::LectureHorsBloc;
        if ((t & kJetonCopie) == 0) {
            const size_t lg = static_cast<size_t>(t) + 1;
            if (w + lg > n) return Decodage::HorsBloc;
            for (size_t k = 0; k < lg; ++k) {
                uint8_t b = 0;
                if (!lire(b)) return Decodage::LectureHorsBloc;
                bloc[w++] = b;
            }
            continue;
        }
        const size_t lg = static_cast<size_t>(t & 0x3F) + kCopieMin;
        uint8_t haut = 0, bas = 0;
        if ((t & kJetonLointain) != 0 && !lire(haut)) return Decodage::LectureHorsBloc;
        if (!lire(bas)) return Decodage::LectureHorsBloc;
        const size_t dist = ((static_cast<size_t>(haut) << 8) | bas) + 1;
        if (w + lg > n) return Decodage::HorsBloc;
        if (dist > w) return Decodage::LectureHorsBloc;
        // This must go upwards byte by byte: when the distance is shorter than the length, later
        // bytes copy those just written, so distance 1 repeats one byte.
        for (size_t k = 0; k < lg; ++k, ++w)
            bloc[w] = bloc[w - dist];
    }
    return Decodage::Juste;
}

}  // namespace lzdai

namespace lzdai {

std::vector<uint8_t> Trame(std::span<const uint8_t> donnees, std::span<const uint8_t> flux, uint8_t checksumBloc) {
    // Both lengths are cut to 16 bits, so neither span may hold more than 65535 bytes; the callers
    // here see to that.
    const auto n = static_cast<uint16_t>(donnees.size());
    const auto m = static_cast<uint16_t>(flux.size());
    std::vector<uint8_t> t = {static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)};
    uint8_t somme = fdai::ChecksumDAI(t);
    // The byte b that gives RLC(somme XOR b) = the compressed block's sum.
    const uint8_t voulu = plat::kSommeBlocCompresse;
    // Rotating voulu right undoes the left rotation in AjouterChecksum: 81h would give C0h, which
    // rotates back to 81h. The XOR with somme then leaves the byte to send.
    t.push_back(static_cast<uint8_t>(somme ^ ((voulu >> 1) | (voulu << 7))));
    somme = voulu;
    for (const uint8_t o : {static_cast<uint8_t>(m >> 8), static_cast<uint8_t>(m & 0xFF)}) {
        t.push_back(o);
        somme = fdai::AjouterChecksum(somme, o);
    }
    t.push_back(somme);
    t.insert(t.end(), flux.begin(), flux.end());
    t.push_back(fdai::ChecksumDAI(flux));
    t.push_back(checksumBloc);
    return t;
}

std::vector<uint8_t> TrameSiPlusCourte(std::span<const uint8_t> donnees, uint8_t checksumBloc) {
    if (donnees.empty() || donnees.size() > 0xFFFF) return {};
    const std::vector<uint8_t> flux = Compresser(donnees);
    // Equal length counts as no gain, so the stream must save at least five bytes: for 100 bytes,
    // a stream of 95 gives 103 against 104 and is kept, one of 96 is not.
    if (flux.size() + kEnTeteTrame >= donnees.size() + kEnTeteBloc) return {};
    return Trame(donnees, flux, checksumBloc);
}

namespace {

struct Entree {
    std::vector<uint8_t> donnees;
    uint8_t checksum;
    std::vector<uint8_t> trame;
};
// A few files of three blocks; the oldest goes first.
constexpr size_t kEntrees = 12;
std::vector<Entree>& Memoire() {
    static std::vector<Entree> cache;
    return cache;
}

}  // namespace

// nullptr means the block is not known; a pointer to an empty frame means it is known and goes
// uncompressed. The pointer holds only until a frame is added or all are forgotten.
const std::vector<uint8_t>* TrameEnMemoire(std::span<const uint8_t> donnees, uint8_t checksumBloc) {
    for (const Entree& e : Memoire()) {
        if (e.checksum == checksumBloc &&
            std::equal(e.donnees.begin(), e.donnees.end(), donnees.begin(), donnees.end()))
            return &e.trame;
    }
    return nullptr;
}

// Does not look for the block first, so a caller that skips TrameEnMemoire may store a duplicate.
// Eviction follows the order of insertion: a hit does not renew an entry.
const std::vector<uint8_t>& GarderEnMemoire(std::span<const uint8_t> donnees, uint8_t checksumBloc,
                                            std::vector<uint8_t> trame) {
    std::vector<Entree>& cache = Memoire();
    if (cache.size() >= kEntrees) cache.erase(cache.begin());
    cache.push_back({{donnees.begin(), donnees.end()}, checksumBloc, std::move(trame)});
    return cache.back().trame;
}

void OublierTrames() { Memoire().clear(); }

const std::vector<uint8_t>& TrameEnCache(std::span<const uint8_t> donnees, uint8_t checksumBloc) {
    if (const std::vector<uint8_t>* connue = TrameEnMemoire(donnees, checksumBloc)) return *connue;
    return GarderEnMemoire(donnees, checksumBloc, TrameSiPlusCourte(donnees, checksumBloc));
}

bool TrameJuste(std::span<const uint8_t> donnees, uint8_t checksumBloc, std::span<const uint8_t> trame) {
    if (trame.size() < kEnTeteTrame || donnees.empty() || donnees.size() > 0xFFFF) return false;
    const size_t m = (static_cast<size_t>(trame[3]) << 8) | trame[4];
    if (trame.size() != m + kEnTeteTrame || m + kEnTeteTrame >= donnees.size() + kEnTeteBloc) return false;
    const std::span<const uint8_t> flux = trame.subspan(6, m);
    // Rebuilding the frame around its own stream checks the block length and all the checksums in
    // one comparison; decoding then shows what the stream yields.
    const std::vector<uint8_t> attendue = Trame(donnees, flux, checksumBloc);
    if (!std::equal(attendue.begin(), attendue.end(), trame.begin(), trame.end())) return false;
    // What the DAI's memory held before does not matter to a good stream: start from the
    // complement of the block, so that a stream that leaves a byte unwritten is caught.
    std::vector<uint8_t> bloc(donnees.size());
    for (size_t i = 0; i < bloc.size(); ++i)
        bloc[i] = static_cast<uint8_t>(~donnees[i]);
    return Decompresser(flux, bloc) == Decodage::Juste && std::equal(bloc.begin(), bloc.end(), donnees.begin());
}

}  // namespace lzdai

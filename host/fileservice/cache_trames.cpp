#include "host/fileservice/cache_trames.h"

#include <algorithm>
#include <array>
#include <optional>

#include "compression/lz_dai.h"
#include "platform/fichier.h"

namespace fic {

namespace {

constexpr std::array<uint8_t, 4> kSignature = {'K', 'L', 'Z', '1'};
// Length (2), checksum (1), hash (8), frame length (4).
constexpr size_t kEnTeteEntree = 15;
// A data file holds few blocks; past this, the oldest entries go (a file rewritten many times).
constexpr size_t kEntreesMax = 8;
// Far more than any data file's frames: a larger file is not ours.
constexpr int64_t kTailleMax = 1 << 20;

struct EntreeDisque {
    uint16_t longueur = 0;
    uint8_t checksum = 0;
    uint64_t empreinte = 0;
    std::vector<uint8_t> trame;
};

// FNV-1a: only to find the entry; the frame itself is checked against the block before use.
uint64_t Empreinte(std::span<const uint8_t> donnees) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (const uint8_t o : donnees) {
        h ^= o;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// The entries of the cache file, up to the first one that does not parse: a file cut short or
// scrambled still gives what precedes the damage.
std::vector<EntreeDisque> LireCache(const std::string& nom) {
    std::vector<EntreeDisque> entrees;
    plat::Fichier f;
    if (plat::OuvrirRegulier(f, nom, kTailleMax) != 0) return entrees;
    const int64_t taille = plat::TailleFichier(f);
    std::vector<uint8_t> octets(taille > 0 ? static_cast<size_t>(taille) : 0);
    const long lus = octets.empty() ? 0 : plat::LireA(f, 0, octets.data(), octets.size());
    plat::FermerFichier(f);
    if (lus != static_cast<long>(octets.size()) || octets.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), octets.begin()))
        return entrees;
    size_t i = kSignature.size();
    while (octets.size() - i >= kEnTeteEntree) {
        EntreeDisque e;
        e.longueur = static_cast<uint16_t>((octets[i] << 8) | octets[i + 1]);
        e.checksum = octets[i + 2];
        for (size_t k = 0; k < 8; ++k)
            e.empreinte = (e.empreinte << 8) | octets[i + 3 + k];
        size_t m = 0;
        for (size_t k = 0; k < 4; ++k)
            m = (m << 8) | octets[i + 11 + k];
        i += kEnTeteEntree;
        if (octets.size() - i < m) break;
        e.trame.assign(octets.begin() + static_cast<long>(i), octets.begin() + static_cast<long>(i + m));
        i += m;
        entrees.push_back(std::move(e));
    }
    return entrees;
}

// Written whole to a hidden file of the store, then put in place in one step: a reader never sees
// half a cache. Any failure (a read-only store, a full disk) leaves the old cache or none.
void EcrireCache(const std::string& nom, const std::vector<EntreeDisque>& entrees) {
    std::vector<uint8_t> octets(kSignature.begin(), kSignature.end());
    for (const EntreeDisque& e : entrees) {
        const size_t m = e.trame.size();
        octets.push_back(static_cast<uint8_t>(e.longueur >> 8));
        octets.push_back(static_cast<uint8_t>(e.longueur & 0xFF));
        octets.push_back(e.checksum);
        for (int k = 7; k >= 0; --k)
            octets.push_back(static_cast<uint8_t>(e.empreinte >> (8 * k)));
        for (int k = 3; k >= 0; --k)
            octets.push_back(static_cast<uint8_t>(m >> (8 * k)));
        octets.insert(octets.end(), e.trame.begin(), e.trame.end());
    }
    plat::Fichier f;
    if (plat::CreerProvisoire(f) != 0) return;
    const std::string provisoire = f.nom;
    const int err = plat::EcrireA(f, 0, octets.data(), octets.size());
    plat::FermerFichier(f);
    if (err != 0 || plat::Renommer(provisoire, nom) != 0) plat::SupprimerFichier(provisoire);
}

}  // namespace

std::string NomCacheTrames(const std::string& fichierDonnees) {
    const size_t barre = fichierDonnees.find_last_of('/');
    const size_t debut = barre == std::string::npos ? 0 : barre + 1;
    return fichierDonnees.substr(0, debut) + ".kestran-lz-" + fichierDonnees.substr(debut);
}

const std::vector<uint8_t>& TrameGardee(const std::string& fichierDonnees, std::span<const uint8_t> donnees,
                                        uint8_t checksumBloc) {
    if (const std::vector<uint8_t>* connue = lzdai::TrameEnMemoire(donnees, checksumBloc)) return *connue;
    if (fichierDonnees.empty() || donnees.empty() || donnees.size() > 0xFFFF)
        return lzdai::TrameEnCache(donnees, checksumBloc);
    const std::string nom = NomCacheTrames(fichierDonnees);
    std::vector<EntreeDisque> entrees = LireCache(nom);
    const auto longueur = static_cast<uint16_t>(donnees.size());
    const uint64_t empreinte = Empreinte(donnees);
    const auto meme = [&](const EntreeDisque& e) {
        return e.longueur == longueur && e.checksum == checksumBloc && e.empreinte == empreinte;
    };
    const auto trouvee = std::find_if(entrees.begin(), entrees.end(), meme);
    if (trouvee != entrees.end() && lzdai::TrameJuste(donnees, checksumBloc, trouvee->trame))
        return lzdai::GarderEnMemoire(donnees, checksumBloc, trouvee->trame);
    const std::vector<uint8_t>& trame = lzdai::TrameEnCache(donnees, checksumBloc);
    // A block that goes plain costs one attempt per run, and a store of such files gets no
    // cache beside them.
    if (trame.empty() && trouvee == entrees.end()) return trame;
    std::erase_if(entrees, meme);
    if (trame.empty()) {
        EcrireCache(nom, entrees);
        return trame;
    }
    if (entrees.size() >= kEntreesMax) entrees.erase(entrees.begin());
    entrees.push_back({longueur, checksumBloc, empreinte, trame});
    EcrireCache(nom, entrees);
    return trame;
}

}  // namespace fic

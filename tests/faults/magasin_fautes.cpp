/*
 * Builds what the fault tests feed to kestran: a folder, a catalogue, data files and the DAI's
 * requests. Both blocks of a data file get the same framing, while the requests are plain bytes
 * for the test to send itself.
 */
#include "tests/faults/magasin_fautes.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "tests/commun/dossier_temporaire.h"

namespace faute {

namespace {

// Starting from 0x56, each byte is XORed in and the result rotated left by one bit. A lone 0x80
// gives 0xD6, then 0xAD.
uint8_t Somme(const Octets& octets) {
    unsigned s = 0x56;
    for (uint8_t b : octets) {
        const unsigned x = s ^ b;
        s = ((x << 1) | (x >> 7)) & 0xFF;
    }
    return static_cast<uint8_t>(s);
}

// The length is high byte first, 2000 being 07 D0, and has its own checksum; it must fit in two
// bytes.
void Bloc(Octets& f, const Octets& donnees) {
    const Octets lg{static_cast<uint8_t>(donnees.size() >> 8), static_cast<uint8_t>(donnees.size() & 0xFF)};
    f.insert(f.end(), lg.begin(), lg.end());
    f.push_back(Somme(lg));
    f.insert(f.end(), donnees.begin(), donnees.end());
    f.push_back(Somme(donnees));
}

}  // namespace

Dossier::Dossier() {
    chemin = essai::CreerDossierTemporaire("kestran-faute", "/tmp");
    ::chmod(chemin.c_str(), 0777);  // also for a test that runs the program as another user
}

Dossier::~Dossier() { std::filesystem::remove_all(chemin); }

void EcrireTOC(const std::string& chemin, const std::vector<cat::EnregTOC>& entrees) {
    const int n = static_cast<int>(entrees.size());
    cat::EnteteTOC h;
    if (n > 0)
        h = cat::EnteteTOC{
            static_cast<int16_t>(n + 2), 2, static_cast<int16_t>(n + 1), 2, static_cast<int16_t>(n), cat::Blancs()};
    Octets o;
    const auto ajouter = [&o](const auto& image) { o.insert(o.end(), image.begin(), image.end()); };
    ajouter(cat::Encoder(h));
    for (int k = 0; k < n; ++k) {
        cat::EnregTOC e = entrees[static_cast<size_t>(k)];
        // Entry k sits in record k + 2, and each end of the chain points to itself: with two
        // entries, both have 2 before and 3 after.
        e.PtrPrec = static_cast<int16_t>(k == 0 ? 2 : k + 1);
        e.PtrSuiv = static_cast<int16_t>(k == n - 1 ? k + 2 : k + 3);
        ajouter(cat::Encoder(e));
    }
    EcrireFichier(chemin, o);
}

Octets FichierDonnees(size_t taille) {
    Octets f{0x31};
    Bloc(f, {'T', 'E', 'T', 'E'});
    Octets donnees(taille);
    for (size_t i = 0; i < taille; ++i)
        donnees[i] = static_cast<uint8_t>(i * 7);
    Bloc(f, donnees);
    return f;
}

// The type must be a single digit, sent as a character, whereas the name's length is a raw byte:
// Load(1, "JEU") is 14, 1, '1', 3, J, E, U, 15.
Octets Load(int type, const std::string& nom) {
    std::string o = {14, 1, static_cast<char>('0' + type), static_cast<char>(nom.size())};
    o += nom;
    o += '\x0f';
    return Octets(o.begin(), o.end());
}

Octets Rblk() { return {14, 2}; }

}  // namespace faute

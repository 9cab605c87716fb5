#include "host/fileservice/cache_trames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "compression/lz_dai.h"
#include "fichierdai/checksum.h"
#include "platform/fichier.h"
#include "tests/commun/dossier_temporaire.h"

namespace {

using Octets = std::vector<uint8_t>;
namespace fs = std::filesystem;

Octets Lire(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Ecrire(const fs::path& p, const Octets& o) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(o.data()), static_cast<std::streamsize>(o.size()));
}

bool Contient(const Octets& tout, const Octets& partie) {
    return std::search(tout.begin(), tout.end(), partie.begin(), partie.end()) != tout.end();
}

// 300 zero bytes, and a frame for them that is sound but not the compressor's: a literal, four
// matches of 66 at distance 1, and the 35 zeros that sit in their place.
const Octets kZeros(300, 0);
Octets TrameAutre() {
    Octets flux = {0x00, 0x00};
    for (int k = 0; k < 4; ++k) {
        flux.push_back(0xBF);
        flux.push_back(0x00);
    }
    flux.resize(flux.size() + 35, 0);
    return lzdai::Trame(kZeros, flux, fdai::ChecksumDAI(kZeros));
}

// Each test starts as a new run of kestran: nothing in memory, a store of its own.
struct CacheTrames : ::testing::Test {
    essai::DossierTemporaire ici;
    const std::string cache = fic::NomCacheTrames("00001");
    void SetUp() override { lzdai::OublierTrames(); }
    void TearDown() override {
        plat::PoserFauteEcriture(nullptr);
        lzdai::OublierTrames();
    }
    Octets Servir(const Octets& donnees) {
        lzdai::OublierTrames();
        return fic::TrameGardee("00001", donnees, fdai::ChecksumDAI(donnees));
    }
};

TEST_F(CacheTrames, UnRedemarrageReprendLaTrameDuDisque) {
    const uint8_t checksum = fdai::ChecksumDAI(kZeros);
    const Octets optimale = lzdai::TrameSiPlusCourte(kZeros, checksum);
    const Octets autre = TrameAutre();
    ASSERT_TRUE(lzdai::TrameJuste(kZeros, checksum, autre));
    ASSERT_NE(autre, optimale);

    EXPECT_EQ(cache, ".kestran-lz-00001");
    EXPECT_EQ(Servir(kZeros), optimale);
    Octets fichier = Lire(cache);
    ASSERT_TRUE(Contient(fichier, optimale));
    // The same entry's key (signature, length, checksum, hash) with another sound frame: a new
    // run takes it from the disk instead of compressing.
    const auto poser = [&](const Octets& trame) {
        constexpr size_t kCle = 4 + 11;
        Octets f(fichier.begin(), fichier.begin() + kCle);
        for (int k = 3; k >= 0; --k)
            f.push_back(static_cast<uint8_t>(trame.size() >> (8 * k)));
        f.insert(f.end(), trame.begin(), trame.end());
        Ecrire(cache, f);
    };
    poser(autre);
    EXPECT_EQ(Servir(kZeros), autre);
    EXPECT_EQ(Servir(kZeros), autre) << "the entry stays as it was";
    // A frame whose every length and checksum holds, but whose stream makes another block.
    const Octets uns(300, 0x01);
    const Octets fluxUns = lzdai::Compresser(uns);
    poser(lzdai::Trame(kZeros, fluxUns, checksum));
    EXPECT_EQ(Servir(kZeros), optimale);
}

// A damaged cache is never believed: the block is compressed again and its entry written anew.
TEST_F(CacheTrames, UnCacheAbimeEstIgnoreEtReecrit) {
    const Octets optimale = lzdai::TrameSiPlusCourte(kZeros, fdai::ChecksumDAI(kZeros));
    Servir(kZeros);
    const Octets bon = Lire(cache);
    struct Cas {
        const char* nom;
        Octets contenu;
    };
    Octets tronque(bon.begin(), bon.end() - 5);
    Octets signature = bon;
    signature[0] = 'X';
    // The right key over a frame with one byte changed: it would decode to another block.
    Octets faux = bon;
    faux[faux.size() - 20] ^= 0x01;
    Octets cle = bon;
    cle[4] ^= 0x01;  // another block's length: no entry for this one
    const Cas cas[] = {
        {"illisible", {'x', 'y', 'z'}}, {"coupé", tronque}, {"autre signature", signature},
        {"trame faussée", faux},        {"vide", {}},       {"une autre clé", cle},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Ecrire(cache, c.contenu);
        EXPECT_EQ(Servir(kZeros), optimale);
        const Octets apres = Lire(cache);
        EXPECT_TRUE(Contient(apres, optimale));
        EXPECT_FALSE(std::string(c.nom) == "trame faussée" && Contient(apres, Octets(faux.begin() + 19, faux.end())));
    }
    fs::remove(cache);
    fs::create_directory(cache);  // a name that cannot be read as a file nor replaced
    EXPECT_EQ(Servir(kZeros), optimale);
}

// A data file that changed gets its block compressed again; the entry of the other keeps.
TEST_F(CacheTrames, UnFichierChangeEstRecompresse) {
    Octets texte;
    for (int i = 0; texte.size() < 2000; ++i) {
        const std::string l = std::to_string(10 * i) + " PRINT \"BONJOUR\";X(" + std::to_string(i % 7) + ")\r";
        texte.insert(texte.end(), l.begin(), l.end());
    }
    Octets change = texte;
    change[1000] ^= 0x20;
    const Octets a = lzdai::TrameSiPlusCourte(texte, fdai::ChecksumDAI(texte));
    const Octets b = lzdai::TrameSiPlusCourte(change, fdai::ChecksumDAI(change));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(Servir(texte), a);
    EXPECT_EQ(Servir(change), b);
    EXPECT_TRUE(Contient(Lire(cache), a));
    EXPECT_TRUE(Contient(Lire(cache), b));
    EXPECT_EQ(Servir(texte), a);
    // A block that does not compress goes plain and leaves the cache as it was.
    Octets bruit(500);
    uint32_t x = 2463534242u;
    for (uint8_t& o : bruit) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        o = static_cast<uint8_t>(x >> 24);
    }
    const Octets avant = Lire(cache);
    EXPECT_TRUE(Servir(bruit).empty());
    EXPECT_EQ(Lire(cache), avant);
    // The same in a store with no cache yet: none is made for it.
    fs::remove(cache);
    EXPECT_TRUE(Servir(bruit).empty());
    EXPECT_FALSE(fs::exists(cache));
}

// A store that takes no writes loads as well, with the frames in memory only, and is left as it
// was: no cache file, no hidden file half written.
TEST_F(CacheTrames, UnMagasinQuiRefuseLEcritureGardeEnMemoire) {
    plat::PoserFauteEcriture([](const plat::Fichier&, int64_t, size_t) { return EROFS; });
    const Octets optimale = lzdai::TrameSiPlusCourte(kZeros, fdai::ChecksumDAI(kZeros));
    EXPECT_EQ(fic::TrameGardee("00001", kZeros, fdai::ChecksumDAI(kZeros)), optimale);
    EXPECT_EQ(fic::TrameGardee("00001", kZeros, fdai::ChecksumDAI(kZeros)), optimale);
    EXPECT_TRUE(fs::is_empty(ici.chemin));
}

}  // namespace

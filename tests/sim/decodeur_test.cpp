// The fast build's compressed block on daisim's 8080, against the PC's model of its decoder: the
// section is entered as RBLK enters it, its bytes fed through the interface's registers, and the
// memory read back. Every write is watched: outside the block only the stack and the section's
// own words may change.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

#include "compression/lz_dai.h"
#include "fichierdai/checksum.h"
#include "host/link/chargeur_rapide.h"
#include "sim/cpu.h"

namespace {

constexpr uint16_t kPile = 0xF800;

struct BusTest : daisim::Bus {
    std::vector<uint8_t> mem = std::vector<uint8_t>(65536, 0xA5);
    std::deque<uint8_t> entree;
    int perteAuOctet = -1;  // the overrun bit shows with this byte
    int lus = 0;
    uint16_t debut = 0;
    uint32_t fin = 0;
    uint16_t variables = 0;
    std::vector<uint16_t> horsBloc;
    uint8_t Lire(uint16_t a) override {
        if (a == 0xFF03) return entree.empty() ? 0 : (lus == perteAuOctet ? 0x0A : 0x08);
        if (a == 0xFF00) {
            if (entree.empty()) return 0;
            ++lus;
            const uint8_t b = entree.front();
            entree.pop_front();
            return b;
        }
        return mem[a];
    }
    void Ecrire(uint16_t a, uint8_t v) override {
        const bool bloc = a >= debut && a < fin;
        const bool pile = a >= kPile - 16 && a < kPile;
        const bool mots = a >= variables && a < variables + 8;
        if (!bloc && !pile && !mots) horsBloc.push_back(a);
        mem[a] = v;
    }
};

struct Issue {
    int resultat = -1;  // the byte in A at the result's send, -1 if it never got there
    long cycles = 0;
    uint16_t hl = 0;
};

const dai::ImageRapide& Image(uint16_t origine) {
    return origine == 0x02EC ? dai::kChargeurRapide02EC
                             : (origine == 0x2000 ? dai::kChargeurRapide2000 : dai::kChargeurRapideA000);
}

// Runs the section from its entry with the length checksum's sum `somme`, the bytes `suite` (what
// follows that checksum on the line) waiting at the interface.
Issue Executer(BusTest& bus, uint16_t origine, uint16_t debut, uint16_t n, uint8_t somme,
               const std::vector<uint8_t>& suite) {
    const dai::ImageRapide& image = Image(origine);
    for (size_t i = 0; i < image.size(); ++i)
        bus.mem[origine + i] = image[i];
    bus.entree.assign(suite.begin(), suite.end());
    bus.debut = debut;
    bus.fin = static_cast<uint32_t>(debut) + n;
    bus.variables = static_cast<uint16_t>(origine + dai::kDebutDecodeur + dai::kDecDebut);
    daisim::Cpu cpu(bus);
    daisim::Registres r;
    r.af = static_cast<uint16_t>(plat::kResultatLongueur << 8);
    r.bc = n;
    r.de = static_cast<uint16_t>(somme << 8);
    r.hl = debut;
    r.sp = kPile;
    r.pc = static_cast<uint16_t>(origine + dai::kDebutDecodeur);
    daisim::EcrireRegistres(cpu, r);
    const uint16_t resultat = static_cast<uint16_t>(origine + 0x0432 - 0x02EC);
    Issue issue;
    const long borne = 200L * (n + 1) + 1'000'000;
    while (issue.cycles < borne) {
        if (daisim::Pc(cpu) == resultat) {
            const daisim::Registres s = daisim::LireRegistres(cpu);
            issue.resultat = s.A();
            issue.hl = s.hl;
            EXPECT_EQ(s.sp, kPile) << "the stack is not balanced";
            break;
        }
        issue.cycles += daisim::Pas(cpu);
    }
    return issue;
}

// The line's bytes after the length checksum, for a block sent compressed.
std::vector<uint8_t> Suite(const std::vector<uint8_t>& donnees, const std::vector<uint8_t>& flux) {
    std::vector<uint8_t> t = lzdai::Trame(donnees, flux, fdai::ChecksumDAI(donnees));
    return {t.begin() + 3, t.end()};
}

std::vector<uint8_t> Aleatoire(std::mt19937& g, size_t n, int alphabet) {
    std::vector<uint8_t> v(n);
    for (auto& o : v)
        o = static_cast<uint8_t>(g() % alphabet);
    return v;
}

// Text, code and tables as a BASIC program holds them: repeated words and short runs, bytes that
// copy from near and far back.
std::vector<uint8_t> Melange(std::mt19937& g, size_t n) {
    static const std::string mots[] = {
        "PRINT ", "GOTO ", "IF ", "THEN ", "FOR I=1 TO ", "NEXT I", "\xCD\x05\x04", "\x3E\x06\xCD\xF5\x03",
        "SCORE",  "VIES",  " = ", ":",     "\r"};
    std::vector<uint8_t> v;
    while (v.size() < n) {
        switch (g() % 4) {
            case 0: {
                const std::string& m = mots[g() % std::size(mots)];
                v.insert(v.end(), m.begin(), m.end());
                break;
            }
            case 1: v.push_back(static_cast<uint8_t>(g())); break;
            case 2:
                if (v.size() > 4) {
                    const size_t d = 1 + g() % std::min<size_t>(v.size(), g() % 2 ? 300 : 20000);
                    const size_t lg = 3 + g() % 80;
                    for (size_t k = 0; k < lg; ++k)
                        v.push_back(v[v.size() - d]);
                }
                break;
            default: v.insert(v.end(), g() % 12, static_cast<uint8_t>(g() % 3 == 0 ? 0 : 0xFF)); break;
        }
    }
    v.resize(n);
    return v;
}

// One payload through the compressor, the PC's decoder and the 8080: the same block, '0', HL past
// it, nothing written outside it, the bytes around it untouched.
void Verifier(const std::vector<uint8_t>& donnees, uint16_t origine, uint16_t debut, const std::string& nom) {
    SCOPED_TRACE(nom + " (" + std::to_string(donnees.size()) + " octets)");
    const std::vector<uint8_t> flux = lzdai::Compresser(donnees);
    std::vector<uint8_t> modele(donnees.size(), 0xA5);
    ASSERT_EQ(lzdai::Decompresser(flux, modele), lzdai::Decodage::Juste);
    ASSERT_EQ(modele, donnees);
    BusTest bus;
    const auto n = static_cast<uint16_t>(donnees.size());
    const Issue i = Executer(bus, origine, debut, n, plat::kSommeBlocCompresse, Suite(donnees, flux));
    ASSERT_EQ(i.resultat, plat::kResultatPasse);
    EXPECT_EQ(i.hl, debut + n);
    EXPECT_TRUE(bus.horsBloc.empty()) << "first write outside the block at " << std::hex << bus.horsBloc[0];
    EXPECT_TRUE(std::equal(donnees.begin(), donnees.end(), bus.mem.begin() + debut));
    EXPECT_EQ(bus.mem[debut - 1], 0xA5);
    EXPECT_EQ(bus.mem[debut + n], 0xA5);
}

TEST(DecodeurRapide, LesCharges8080EtPcDonnentLeMemeBloc) {
    std::mt19937 g(30);
    struct Cas {
        std::string nom;
        std::vector<uint8_t> donnees;
    };
    std::vector<Cas> cas = {
        {"un octet", {0x42}},
        {"zéros", std::vector<uint8_t>(5000, 0)},
        {"0xFF", std::vector<uint8_t>(5000, 0xFF)},
        {"incompressible", Aleatoire(g, 3000, 256)},
        {"deux symboles", Aleatoire(g, 3000, 2)},
        {"mélange", Melange(g, 8000)},
    };
    // Literal runs longer than one token, then matches: the tokens cut where the output leads most.
    std::vector<uint8_t> longs = Aleatoire(g, 300, 256);
    longs.insert(longs.end(), 3000, 0);
    cas.push_back({"300 littéraux puis des zéros", longs});
    // Every length near the format's limits: literal runs of 128, matches of 3 and 66, short
    // distances of 256.
    for (size_t n : {2, 3, 4, 5, 65, 66, 67, 68, 69, 127, 128, 129, 130, 131, 255, 256, 257, 258, 259}) {
        cas.push_back({"zéros", std::vector<uint8_t>(n, 0)});
        cas.push_back({"incompressible", Aleatoire(g, n, 256)});
        std::vector<uint8_t> repete = Aleatoire(g, n, 256);
        repete.insert(repete.end(), repete.begin(), repete.end());
        cas.push_back({"répété une fois", repete});
    }
    for (const Cas& c : cas)
        Verifier(c.donnees, 0x02EC, 0x0800, c.nom);
    // The largest block the DAI's RAM holds beside the loader at 0x02EC.
    Verifier(Melange(g, 0xBF00 - 0x0700), 0x02EC, 0x0700, "le plus grand bloc");
}

TEST(DecodeurRapide, MilleChargesAuxTroisOrigines) {
    std::mt19937 g(8080);
    struct Origine {
        uint16_t origine, debut;
    } origines[] = {{0x02EC, 0x0700}, {0x2000, 0x0400}, {0xA000, 0x2000}};
    for (int k = 0; k < 1200; ++k) {
        const size_t n = 1 + g() % 700;
        const std::vector<uint8_t> d = k % 3 == 0 ? Aleatoire(g, n, 1 + g() % 8) : Melange(g, n);
        const Origine& o = origines[k % 3];
        Verifier(d, o.origine, o.debut, "charge " + std::to_string(k));
        if (HasFatalFailure()) return;
    }
}

// The frame goes only when it is shorter on the line than the plain block (length, checksum,
// data, checksum): a block that shrinks by the frame's own bytes alone stays plain.
TEST(DecodeurRapide, LaTrameNePartQuePlusCourte) {
    std::mt19937 g(4);
    for (size_t n = 1; n < 40; ++n) {
        std::vector<uint8_t> d = Aleatoire(g, n, 256);
        for (size_t repetes = 0; repetes <= n; ++repetes) {
            std::fill(d.begin(), d.begin() + static_cast<long>(repetes), 0);
            const std::vector<uint8_t> t = lzdai::TrameSiPlusCourte(d, fdai::ChecksumDAI(d));
            const size_t flux = lzdai::Compresser(d).size();
            EXPECT_EQ(t.empty(), flux + 8 >= n + 4) << n << " " << repetes;
            if (!t.empty()) {
                EXPECT_LT(t.size(), n + 4) << n << " " << repetes;
            }
        }
    }
}

// A second load takes the frame kept for the block; a block changed in one byte is compressed
// again.
TEST(DecodeurRapide, LeCacheSuitLeContenuDuBloc) {
    std::vector<uint8_t> d(500, 1);
    const std::vector<uint8_t> premiere = lzdai::TrameEnCache(d, fdai::ChecksumDAI(d));
    EXPECT_EQ(&lzdai::TrameEnCache(d, fdai::ChecksumDAI(d)), &lzdai::TrameEnCache(d, fdai::ChecksumDAI(d)));
    d[250] = 2;
    const std::vector<uint8_t> changee = lzdai::TrameEnCache(d, fdai::ChecksumDAI(d));
    EXPECT_NE(changee, premiere);
    EXPECT_EQ(changee, lzdai::TrameSiPlusCourte(d, fdai::ChecksumDAI(d)));
}

// What the section refuses before decoding, and a stream that is wrong but passed its checksum:
// never a write outside the block, and the result the PC expects.
TEST(DecodeurRapide, CeQuiEstRefuse) {
    const std::vector<uint8_t> donnees(300, 7);
    const std::vector<uint8_t> flux = lzdai::Compresser(donnees);
    const std::vector<uint8_t> bon = Suite(donnees, flux);
    auto avecM = [&](uint16_t m) {
        std::vector<uint8_t> s = {static_cast<uint8_t>(m >> 8), static_cast<uint8_t>(m & 0xFF)};
        s.push_back(fdai::AjouterChecksum(fdai::AjouterChecksum(plat::kSommeBlocCompresse, s[0]), s[1]));
        s.insert(s.end(), bon.begin() + 3, bon.end());
        return s;
    };
    std::vector<uint8_t> enTeteFausse = bon, fluxFaux = bon, blocFaux = bon;
    enTeteFausse[2] ^= 0x10;
    fluxFaux[5] ^= 0x01;
    blocFaux.back() ^= 0x01;
    struct Cas {
        const char* nom;
        uint8_t somme;
        uint16_t debut;
        std::vector<uint8_t> suite;
        int perte;
        uint8_t attendu;
        bool blocTouche;  // the stream went into the block's space
        bool decode = false;
    } cas[] = {
        {"somme de longueur autre", 0x5B, 0x0800, bon, -1, plat::kResultatLongueur, false},
        {"somme nulle (bloc ordinaire mal aiguillé)", 0x00, 0x0800, bon, -1, plat::kResultatLongueur, false},
        {"checksum de l'en-tête", plat::kSommeBlocCompresse, 0x0800, enTeteFausse, -1, plat::kResultatLongueur, false},
        {"flux vide", plat::kSommeBlocCompresse, 0x0800, avecM(0), -1, plat::kResultatLongueur, false},
        {"flux plus long que le bloc", plat::kSommeBlocCompresse, 0x0800, avecM(301), -1, plat::kResultatLongueur,
         false},
        {"bloc au-delà de 0FFFFh", plat::kSommeBlocCompresse, 0xFEE0, bon, -1, plat::kResultatLongueur, false},
        {"octet du flux faussé", plat::kSommeBlocCompresse, 0x0800, fluxFaux, -1, plat::kResultatBlocFaux, true},
        {"checksum du bloc faussé", plat::kSommeBlocCompresse, 0x0800, blocFaux, -1, plat::kResultatBlocFaux, true,
         true},
        {"octet perdu", plat::kSommeBlocCompresse, 0x0800, bon, 4, plat::kResultatDebordement, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        BusTest bus;
        bus.perteAuOctet = c.perte;
        const Issue i = Executer(bus, 0x02EC, c.debut, 300, c.somme, c.suite);
        EXPECT_EQ(i.resultat, c.attendu);
        EXPECT_TRUE(bus.horsBloc.empty());
        const auto fin = bus.mem.begin() + std::min(c.debut + 300, 0xFF00);
        const bool touche = std::any_of(bus.mem.begin() + c.debut, fin, [](uint8_t o) { return o != 0xA5; });
        EXPECT_EQ(touche, c.blocTouche);
        // Nothing decoded from a stream that did not check out.
        EXPECT_EQ(bus.mem[c.debut] == 7, c.decode);
    }
}

// Hostile streams with a good checksum: the 8080 ends, writes nowhere outside the block, and
// agrees with the PC's model whenever the model can tell what it does.
TEST(DecodeurRapide, FluxHostilesBornesAuBloc) {
    std::mt19937 g(1234);
    for (int k = 0; k < 600; ++k) {
        const auto n = static_cast<uint16_t>(1 + g() % 400);
        std::vector<uint8_t> flux = Aleatoire(g, 1 + g() % n, 256);
        if (k % 2 == 0) flux[0] = static_cast<uint8_t>(0x80 | g());  // a match first, from before the block
        std::vector<uint8_t> cible(n, 0x33);
        std::vector<uint8_t> modele(n, 0xA5);
        const lzdai::Decodage d = lzdai::Decompresser(flux, modele);
        BusTest bus;
        const Issue i = Executer(bus, 0x02EC, 0x1000, n, plat::kSommeBlocCompresse, Suite(cible, flux));
        SCOPED_TRACE("flux " + std::to_string(k));
        ASSERT_NE(i.resultat, -1) << "the decoder did not end";
        ASSERT_TRUE(bus.horsBloc.empty()) << "write outside the block at " << std::hex << bus.horsBloc[0];
        if (d == lzdai::Decodage::Juste) {
            EXPECT_TRUE(std::equal(modele.begin(), modele.end(), bus.mem.begin() + 0x1000));
        }
        if (d == lzdai::Decodage::HorsBloc) {
            EXPECT_EQ(i.resultat, plat::kResultatBlocFaux);
        }
    }
}

}  // namespace

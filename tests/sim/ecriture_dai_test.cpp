// The fast build's write calls on daisim's 8080, called as the firmware's SAVE calls them (WOPEN,
// WBLK twice, WCLOSE), against a PC that answers as kestran does and a line that loses or changes
// chosen bytes: every call returns within the loader's limit with what its caller expects, a
// SAVE that the PC did not confirm says so on the DAI's screen, and the next SAVE and LOAD work.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/protocole_dai.h"
#include "fichierdai/checksum.h"
#include "host/link/chargeur_rapide.h"
#include "sim/cpu.h"

namespace {

using Octets = std::vector<uint8_t>;

constexpr uint16_t kPile = 0xF800;
constexpr uint16_t kSentinelle = 0xFFF0;
constexpr uint16_t kCaractere = 0xDEB0;  // the firmware's character output: a RET watched here
constexpr long kCyclesParOctet = 2083;   // 10 bits at 9600 baud, 2 MHz
constexpr long kSilencePc = 2'000'000;   // kestran's second of quiet
// One wait of the loader runs out after this many cycles.
constexpr long kLimite = dai::kToursLimite * 65536L * 54;

uint8_t Somme(const Octets& o) { return fdai::ChecksumDAI(o); }

// kestran's side of the write dialogues, byte by byte, with the line's faults: the PC's bytes of
// rank `pcPerdus` never reach the DAI, the DAI's bytes of rank `daiPerdus` never reach the PC and
// those of `daiChanges` arrive XORed with the value. `parti`: kestran stops at WCLOSE's code.
struct PcDeTest {
    std::set<int> pcPerdus, daiPerdus;
    std::set<int> pcBruit;  // a stray byte goes before the PC's byte of this rank
    std::map<int, uint8_t> daiChanges;
    bool partiAuStockage = false;
    bool refusAuStockage = false;  // the store cannot take the file (a full disk)

    std::deque<std::pair<long, uint8_t>> versDai;
    std::vector<Octets> stockes;  // each file stored: type, name, then each block's data
    std::vector<uint8_t> resultats;

    enum class E { Repos, Ouvert, Code, Champs, Bloc, AttenteSI, Parti, Lecture };
    E e = E::Repos;
    Octets f;
    long dernier = 0;
    int rangPc = 0, rangDai = 0;
    bool ouvert = false, refuse = false;
    Octets fichier;
    int blocs = 0;
    Octets aServir;  // the block a LOAD gets

    void Envoyer(uint8_t o, long t) {
        if (e == E::Parti) return;
        if (pcBruit.count(rangPc)) versDai.push_back({t + kCyclesParOctet, 0x55});
        if (!pcPerdus.count(rangPc++)) versDai.push_back({t + kCyclesParOctet, o});
    }
    void Resultat(uint8_t r, long t) {
        resultats.push_back(r);
        Envoyer(r, t);
        e = E::AttenteSI;
    }
    void Refuser() { refuse = true; }

    void Recevoir(uint8_t b, long t) {
        const int rang = rangDai++;
        if (daiPerdus.count(rang)) return;
        if (daiChanges.count(rang)) b ^= daiChanges[rang];
        dernier = t;
        switch (e) {
            case E::Parti: return;
            case E::Repos:
                if (b == plat::kENQ) {
                    Envoyer(plat::kACK, t);
                    e = E::Ouvert;
                }
                return;
            case E::Ouvert:
                if (b == plat::kSO) e = E::Code;
                return;
            case E::Code:
                f.clear();
                if (b == plat::kWOPEN) {
                    e = E::Champs;
                } else if (b == plat::kWBLK) {
                    Envoyer(plat::kACK, t);
                    e = E::Bloc;
                } else if (b == plat::kWCLOSE) {
                    if (partiAuStockage) {
                        e = E::Parti;
                        return;
                    }
                    const bool bon = ouvert && !refuse && blocs == 2 && !refusAuStockage;
                    if (bon) stockes.push_back(fichier);
                    ouvert = false;
                    Resultat(bon ? plat::kResultatPasse : plat::kResultatRefuse, t);
                } else if (b == plat::kRBLKRapide) {
                    Envoyer(plat::kACK, t);
                    const Octets longueur = {static_cast<uint8_t>(aServir.size() >> 8),
                                             static_cast<uint8_t>(aServir.size())};
                    for (uint8_t o : longueur)
                        Envoyer(o, t);
                    Envoyer(Somme(longueur), t);
                    for (uint8_t o : aServir)
                        Envoyer(o, t);
                    Envoyer(Somme(aServir), t);
                    e = E::Lecture;
                } else {
                    e = E::AttenteSI;
                }
                return;
            case E::Champs:
                f.push_back(b);
                if (f.size() >= 2 && f.size() == 3u + f[1]) {
                    ouvert = true;
                    refuse = Somme(Octets(f.begin(), f.end() - 1)) != f.back();
                    blocs = 0;
                    fichier.assign(f.begin(), f.end() - 1);
                    Resultat(refuse ? plat::kResultatRefuse : plat::kResultatPasse, t);
                }
                return;
            case E::Bloc: {
                f.push_back(b);
                if (f.size() < 3 || Somme(Octets(f.begin(), f.begin() + 2)) != f[2]) return;  // silence then
                const size_t n = f[0] * 256u + f[1];
                if (f.size() < n + 4) return;
                const Octets donnees(f.begin() + 3, f.begin() + 3 + static_cast<long>(n));
                uint8_t r = Somme(donnees) == f.back() ? plat::kResultatPasse : plat::kResultatBlocFaux;
                if (r != plat::kResultatPasse) Refuser();
                if (refuse && r == plat::kResultatPasse) r = plat::kResultatRefuse;
                if (r == plat::kResultatPasse) {
                    fichier.insert(fichier.end(), donnees.begin(), donnees.end());
                    ++blocs;
                }
                Resultat(r, t);
                return;
            }
            case E::Lecture:  // the DAI's result byte, then its SI
                if (b != plat::kSI) return resultats.push_back(b);
                [[fallthrough]];
            case E::AttenteSI:
                if (b == plat::kSI) {
                    Envoyer(plat::kACK, t);
                    e = E::Repos;
                }
                return;
        }
    }
    // The line quiet for a second: the dialogue ends as kestran ends it.
    void Quiet(long t) {
        if (e == E::Repos || e == E::Parti || t - dernier < kSilencePc) return;
        dernier = t;
        if (e == E::Champs || e == E::Bloc) {
            Refuser();
            return Resultat(e == E::Champs ? plat::kResultatRefuse : plat::kResultatLongueur, t);
        }
        e = E::Repos;
    }
};

struct BusEcriture : daisim::Bus {
    std::vector<uint8_t> mem = std::vector<uint8_t>(65536, 0);
    PcDeTest pc;
    long t = 0;
    uint16_t etat = 0;         // the loader's SAVE state byte
    int envoisApresPerte = 0;  // bytes sent once the loader took the line for lost
    uint8_t Lire(uint16_t a) override {
        const bool pret = !pc.versDai.empty() && pc.versDai.front().first <= t;
        if (a == 0xFF03) return static_cast<uint8_t>(0x10 | (pret ? 0x08 : 0));
        if (a == 0xFF00) {
            if (!pret) return 0;
            const uint8_t o = pc.versDai.front().second;
            pc.versDai.pop_front();
            return o;
        }
        return mem[a];
    }
    void Ecrire(uint16_t a, uint8_t v) override {
        if (a == 0xFF06 && mem[etat] == 2) ++envoisApresPerte;
        if (a == 0xFF06) return pc.Recevoir(v, t);
        if (a < 0xFF00) mem[a] = v;
    }
};

struct Retour {
    daisim::Registres r;
    long cycles = 0;
    bool revenu = false;
};

const dai::ImageRapide& Image(uint16_t origine) {
    return origine == 0x02EC ? dai::kChargeurRapide02EC
                             : (origine == 0x2000 ? dai::kChargeurRapide2000 : dai::kChargeurRapideA000);
}

class Dai {
public:
    explicit Dai(uint16_t origine) : origine_(origine) {
        const dai::ImageRapide& image = Image(origine);
        std::copy(image.begin(), image.end(), bus.mem.begin() + origine);
        bus.etat = static_cast<uint16_t>(origine + dai::kEtatEcriture);
        bus.mem[0x02DD] = 0xC3;  // JMP to the firmware's character output
        bus.mem[0x02DE] = kCaractere & 0xFF;
        bus.mem[0x02DF] = kCaractere >> 8;
        bus.mem[kCaractere] = 0xC9;
    }
    BusEcriture bus;
    std::string ecran;

    // Calls the routine at image offset `offset` as the firmware does; bounded by `borne` cycles.
    Retour Appeler(int offset, daisim::Registres r, long borne) {
        daisim::Cpu cpu(bus);
        r.sp = kPile - 2;
        r.pc = static_cast<uint16_t>(origine_ + offset);
        bus.mem[kPile - 2] = kSentinelle & 0xFF;
        bus.mem[kPile - 1] = kSentinelle >> 8;
        daisim::EcrireRegistres(cpu, r);
        Retour ret;
        while (ret.cycles < borne) {
            const uint16_t p = daisim::Pc(cpu);
            if (p == kSentinelle) {
                ret.revenu = true;
                break;
            }
            if (p == kCaractere) ecran.push_back(static_cast<char>(daisim::LireRegistres(cpu).A()));
            const long c = daisim::Pas(cpu);
            ret.cycles += c;
            bus.t += c;
            bus.pc.Quiet(bus.t);
        }
        ret.r = daisim::LireRegistres(cpu);
        return ret;
    }

private:
    uint16_t origine_;
};

constexpr uint16_t kNom = 0x0700;
constexpr uint16_t kDonnees = 0x0800;

struct Sauvegarde {
    bool revenue = true;        // every call came back within its bound, with its caller's registers
    std::string echec;          // the first call that did not
    std::vector<Octets> blocs;  // what was written
};

// WOPEN, WBLK twice (the second from the HL the first gave back), WCLOSE, as BASIC's SAVE.
Sauvegarde Sauver(Dai& d, const std::string& nom, uint8_t type, const Octets& texte, const Octets& table) {
    Sauvegarde s;
    std::vector<uint8_t>& m = d.bus.mem;
    m[kNom] = static_cast<uint8_t>(nom.size());
    std::copy(nom.begin(), nom.end(), m.begin() + kNom + 1);
    std::copy(texte.begin(), texte.end(), m.begin() + kDonnees);
    std::copy(table.begin(), table.end(), m.begin() + kDonnees + static_cast<long>(texte.size()));
    // Two waits at most, each restarted once by a stray byte, and the bytes' own time.
    const auto borne = [](size_t n) {
        return 2 * kLimite + kSilencePc + static_cast<long>(n + 16) * 4 * kCyclesParOctet;
    };
    const auto verifier = [&](const char* quoi, const Retour& r, bool ok) {
        if (s.revenue && (!r.revenu || !ok)) {
            s.revenue = false;
            s.echec = quoi;
        }
    };
    daisim::Registres r;
    r.af = static_cast<uint16_t>(type << 8);
    r.bc = 0x1357;
    r.hl = kNom;
    Retour w = d.Appeler(dai::kWopen, r, borne(nom.size()));
    const Octets octetsNom(nom.begin(), nom.end());
    verifier(
        "WOPEN", w,
        w.r.hl == kNom + 1 + nom.size() && w.r.de == nom.size() && w.r.A() == Somme(octetsNom) && w.r.bc == 0x1357);
    uint16_t hl = kDonnees;
    for (const Octets* b : {&texte, &table}) {
        r = {};
        r.bc = 0x1357;
        r.hl = hl;
        r.de = static_cast<uint16_t>(b->size());
        w = d.Appeler(dai::kWblk, r, borne(b->size()));
        verifier("WBLK", w,
                 w.r.hl == hl + b->size() && w.r.A() == Somme(*b) && w.r.bc == 0x1357 && w.r.de == b->size());
        hl = w.r.hl;
    }
    r = {};
    r.bc = 0x1320;
    r.de = 0x2468;
    r.hl = 0x4321;
    w = d.Appeler(dai::kWclose, r, borne(0));
    verifier("WCLOSE", w, w.r.A() == 0 && w.r.bc == 0x1320 && w.r.de == 0x2468 && w.r.hl == 0x4321);
    return s;
}

// The fast RBLK into 0x3000: the block the PC serves, and its result.
bool Charger(Dai& d, const Octets& bloc) {
    d.bus.pc.aServir = bloc;
    d.bus.pc.resultats.clear();
    daisim::Registres r;
    r.hl = 0x3000;
    r.de = 0xB000;
    const Retour w = d.Appeler(dai::kDebutRblk, r, 4 * kLimite);
    return w.revenu && w.r.A() == 0 && std::equal(bloc.begin(), bloc.end(), d.bus.mem.begin() + 0x3000) &&
           d.bus.pc.resultats == Octets{plat::kResultatPasse};
}

const Octets kTexte = {0x0F, 0x05, 0x06, 0x0E, 0x15, 0x31, 0x32};
const Octets kTable = {0x06, 0x06, 0x41};

Octets Fichier(const std::string& nom, uint8_t type) {
    Octets f;
    f.push_back(type);
    f.push_back(static_cast<uint8_t>(nom.size()));
    for (const Octets& o : {Octets(nom.begin(), nom.end()), kTexte, kTable})
        f.insert(f.end(), o.begin(), o.end());
    return f;
}

const std::string kEchec(dai::kTexteEchec);

TEST(EcritureDai, UneSauvegardeSansFauteEstConfirmeeEtRienNeSAffiche) {
    for (uint16_t origine : {0x02EC, 0x2000, 0xA000}) {
        SCOPED_TRACE(origine);
        Dai d(origine);
        const Sauvegarde s = Sauver(d, "JEU", 0x30, kTexte, kTable);
        EXPECT_TRUE(s.revenue) << s.echec;
        EXPECT_EQ(d.bus.pc.stockes, std::vector<Octets>{Fichier("JEU", 0x30)});
        EXPECT_EQ(d.ecran, "");
    }
}

// Each fault: the SAVE comes back within its limits and says it was not confirmed (or, when the
// PC's verdict came before the fault, says nothing); the next SAVE is stored and a LOAD works.
TEST(EcritureDai, ChaqueFauteRendLaMainPuisSauvegardeEtChargementPassent) {
    struct Cas {
        const char* nom;
        void (*faute)(PcDeTest&);
        bool stocke;   // the faulty SAVE's file is in the store
        bool affiche;  // the DAI says the SAVE was not confirmed
    } cas[] = {
        // PC's bytes: WOPEN's ACK, result, ACK (0-2); WBLK's ACK, ACK, result, ACK (3-6).
        {"ACK du PC après la requête WBLK perdu", [](PcDeTest& p) { p.pcPerdus = {4}; }, false, true},
        // WCLOSE's ACK, verdict, ACK: 11, 12, 13.
        {"ACK final de WCLOSE perdu", [](PcDeTest& p) { p.pcPerdus = {13}; }, true, false},
        // DAI's bytes: WOPEN's ENQ SO code type length J E U sum SI (0-9); each WBLK's ENQ SO
        // code, 3 length bytes, the data, its sum, SI (15 and 11); WCLOSE's ENQ SO code SI.
        {"SI de WCLOSE perdu", [](PcDeTest& p) { p.daiPerdus = {10 + 15 + 11 + 3}; }, true, false},
        {"kestran parti pendant le stockage", [](PcDeTest& p) { p.partiAuStockage = true; }, false, true},
        {"stockage refusé", [](PcDeTest& p) { p.refusAuStockage = true; }, false, true},
        {"kestran absent", [](PcDeTest& p) { p.e = PcDeTest::E::Parti; }, false, true},
        // A stray byte before an awaited ACK is dropped, not taken for it.
        {"octet parasite avant un ACK",
         [](PcDeTest& p) {
             p.pcBruit = {0, 4};
         },
         true, false},
        {"longueur du nom plus grande",
         [](PcDeTest& p) {
             p.daiChanges = {{4, 0x08}};
         },
         false, true},
        {"longueur du nom plus petite",
         [](PcDeTest& p) {
             p.daiChanges = {{4, 0x02}};
         },
         false, true},
        {"bit du nom inversé",
         [](PcDeTest& p) {
             p.daiChanges = {{6, 0x01}};
         },
         false, true},
        {"type 0 devenu 1",
         [](PcDeTest& p) {
             p.daiChanges = {{3, 0x01}};
         },
         false, true},
    };
    for (uint16_t origine : {0x02EC, 0x2000, 0xA000}) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(c.nom) + " à l'origine " + std::to_string(origine));
            Dai d(origine);
            c.faute(d.bus.pc);
            const Sauvegarde s = Sauver(d, "JEU", 0x30, kTexte, kTable);
            EXPECT_TRUE(s.revenue) << s.echec;
            EXPECT_EQ(d.ecran, c.affiche ? kEchec : "");
            // A line taken for lost gets nothing more of this SAVE: kestran would read its data
            // as requests, and answer them.
            EXPECT_EQ(d.bus.envoisApresPerte, 0);
            EXPECT_EQ(d.bus.pc.stockes.size(), c.stocke ? 1u : 0u);
            if (c.stocke) {
                EXPECT_EQ(d.bus.pc.stockes[0], Fichier("JEU", 0x30));
            }

            // The line heals; kestran, gone, is started again.
            d.bus.pc = PcDeTest{};
            d.ecran.clear();
            const Sauvegarde suivante = Sauver(d, "BIS", 0x30, kTexte, kTable);
            EXPECT_TRUE(suivante.revenue) << suivante.echec;
            EXPECT_EQ(d.ecran, "");
            EXPECT_EQ(d.bus.pc.stockes, std::vector<Octets>{Fichier("BIS", 0x30)});
            EXPECT_TRUE(Charger(d, kTexte));
        }
    }
}

}  // namespace

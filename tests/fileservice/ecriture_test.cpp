// The DAI's SAVE over the fast loader's write calls, with bytes lost or changed on the way: the
// service never waits for a byte the DAI will not send, stores nothing under a wrong name, and
// the next SAVE is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>

#include "base/cp437.h"
#include "base/protocole_dai.h"
#include "catalogue/noyau.h"
#include "platform/fichier.h"
#include "tests/fileservice/banc_service.h"

namespace essai {
namespace {

// One step of a write call: the bytes the DAI sends, then the PC's byte it waits for (-1: any).
// `goutte`: more bytes sent after them, one every kPasGoutte, as a DAI still streaming.
struct Pas {
    Octets envoi;
    int attendu;
    Octets goutte = {};
};
// A call opens its dialogue with ENQ; its first step goes once the PC's ACK came. `perdus` are
// the PC's bytes of the call (counted from 0) that never reach the DAI.
struct Appel {
    std::vector<Pas> pas;
    std::set<int> perdus;
    bool wclose = false;
};

// The DAI's side: it waits for each answer until its own time limit, then goes on with its next
// call, as the loader's write calls are to do.
class DaiQuiSauve {
public:
    static constexpr double kDelai = 3.0;
    static constexpr double kPasGoutte = 0.3;
    explicit DaiQuiSauve(std::vector<Appel> appels) : appels_(std::move(appels)) {}

    std::function<void()> echap;
    Octets resultats;              // the bytes received where any byte was awaited: the PC's results
    std::string verdicts;          // the PC's answers to WCLOSE: '0' stored
    std::vector<double> instants;  // when each of `resultats` came
    std::vector<size_t> restes;    // how many bytes were still to trickle then
    double finGoutte = 0;          // when the last trickled byte went
    int abandons = 0;              // answers awaited past the time limit
    bool Fini() const { return suivant_ >= appels_.size(); }

    Octets Demarrer(double t) {
        dernier_ = t;
        return {5};
    }
    Octets Recevoir(uint8_t octet, double t) {
        if (Fini() || appels_[suivant_].perdus.count(recus_++)) return {};
        const std::vector<Pas>& pas = appels_[suivant_].pas;
        if (pas_ < 0) {
            if (octet != 6) return {};
        } else {
            const int attendu = pas[static_cast<size_t>(pas_)].attendu;
            if (attendu >= 0 && octet != attendu) return {};
            if (attendu < 0) {
                resultats.push_back(octet);
                instants.push_back(t);
                restes.push_back(goutte_.size());
            }
            if (attendu < 0 && appels_[suivant_].wclose) verdicts.push_back(static_cast<char>(octet));
        }
        dernier_ = t;
        if (static_cast<size_t>(++pas_) == pas.size()) return Suivant();
        goutte_ = pas[static_cast<size_t>(pas_)].goutte;
        return pas[static_cast<size_t>(pas_)].envoi;
    }
    Octets Attendre(double t) {
        if (!goutte_.empty()) {
            if (t - dernier_ < kPasGoutte) return {};
            dernier_ = finGoutte = t;
            const uint8_t o = goutte_.front();
            goutte_.erase(goutte_.begin());
            return {o};
        }
        if (Fini() || t - dernier_ < kDelai) return {};
        ++abandons;
        dernier_ = t;
        return Suivant();
    }

private:
    Octets Suivant() {
        ++suivant_;
        pas_ = -1;
        recus_ = 0;
        if (!Fini()) return {5};
        if (echap) echap();
        return {};
    }

    std::vector<Appel> appels_;
    Octets goutte_;
    size_t suivant_ = 0;
    int pas_ = -1;
    int recus_ = 0;
    double dernier_ = 0;
};

constexpr int kACK = 6;

// WOPEN's fields and their checksum, the PC's answer, SI. `arrive` changes the fields on the way
// (after the DAI summed them).
Appel Wopen(const std::string& nom, int longueur = -1, bool si = true, uint8_t type = '1',
            std::function<void(Octets&)> arrive = nullptr) {
    Octets o = {14, 6};
    Octets champs = ChampsWopen(type, nom, longueur);
    if (arrive) arrive(champs);
    o.insert(o.end(), champs.begin(), champs.end());
    return {{{o, -1}, {si ? Octets{15} : Octets{}, kACK}}, {}};
}
Appel Wblk(const Octets& bloc, bool si = true, std::set<int> perdus = {}) {
    return {{{{14, 7}, kACK}, {bloc, -1}, {si ? Octets{15} : Octets{}, kACK}}, std::move(perdus)};
}
// The PC answers whether it stored the file, then SI.
Appel Wclose(bool si = true, std::set<int> perdus = {}) {
    return {{{{14, 8}, -1}, {si ? Octets{15} : Octets{}, kACK}}, std::move(perdus), true};
}

const Octets kAdresses = Bloc({0x00, 0x04});
const Octets kDonnees = Bloc({0x0F, 0x05, 0x0F, 0x15, 0x06, 0x0E});

std::vector<Appel> Sauvegarde(const std::string& nom) {
    return {Wopen(nom), Wblk(kAdresses), Wblk(kDonnees), Wclose()};
}
std::vector<Appel> Puis(std::vector<Appel> a, const std::vector<Appel>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Ecriture : public ::testing::Test {
protected:
    DossierTemporaire dossier;
    Banc banc{Transport::Memoire};

    void Servir(DaiQuiSauve& d) {
        plat::FakeUart& u = banc.doubles->uart;
        plat::Horloge& h = *plat::P().horloge;
        d.echap = [this] { banc.doubles->clavier.touches.push_back(plat::kToucheEchap); };
        vues.clear();
        u.surEnvoi = [&](plat::FakeUart& l, uint8_t octet) {
            Noter();
            for (uint8_t r : d.Recevoir(octet, h.Monotone()))
                l.arrivee.push_back(r);
        };
        u.surEtat = [&](plat::FakeUart& l, long) {
            for (uint8_t r : d.Attendre(h.Monotone()))
                l.arrivee.push_back(r);
        };
        for (uint8_t r : d.Demarrer(h.Monotone()))
            u.arrivee.push_back(r);
        fic::GererFichiers();
        Noter();
        u.surEnvoi = nullptr;
        u.surEtat = nullptr;
    }

    // Every line the page showed while the service ran: a whole SAVE scrolls past 25 rows.
    std::set<std::string> vues;
    void Noter() {
        for (const std::string& l : banc.Lignes())
            vues.insert(l);
    }
    bool Vu(const std::string& morceau) const {
        return std::any_of(vues.begin(), vues.end(),
                           [&](const std::string& l) { return l.find(morceau) != std::string::npos; });
    }

    static std::vector<std::string> Noms() {
        cat::ListeTOC liste;
        EXPECT_TRUE(cat::LireListe(liste).Bon());
        std::vector<std::string> r;
        for (const cat::EntreeListe& e : liste.entrees)
            r.push_back(std::string(e.enreg.NomFichier.data(),
                                    std::min<size_t>(static_cast<size_t>(e.enreg.LgNom), cat::kLongueurNom)));
        return r;
    }
};

TEST_F(Ecriture, UnOctetPerduOuFausseNeBloquePasEtLaSauvegardeSuivantePasse) {
    Octets longueurFaussee = kAdresses;
    longueurFaussee[1] ^= 0x01;
    const std::string siPerdu = plat::Cp437("SI du DAI non reçu");
    struct Cas {
        const char* nom;
        std::vector<Appel> appels;
        std::vector<std::string> noms;  // the catalogue once BIS is saved after
        std::string ligne;              // on the page
        int abandons;                   // the DAI's answers lost on the way: it waits its limit
        const char* verdicts;           // the PC's answers to WCLOSE, BIS's last
    } cas[] = {
        {"longueur du nom trop grande",
         {Wopen("GARBLE", 9), Wblk(kAdresses), Wblk(kDonnees), Wclose()},
         {"BIS"},
         "longueur du nom (9) autre que les 6 octets",
         0,
         "40"},
        {"longueur du nom trop petite",
         {Wopen("GARBLE", 3), Wblk(kAdresses), Wblk(kDonnees), Wclose()},
         {"BIS"},
         plat::Cp437("checksum de WOPEN erroné"),
         0,
         "40"},
        {"bit du nom inversé",
         {Wopen("GARBLE", -1, true, '1', [](Octets& c) { c[4] ^= 0x01; }), Wblk(kAdresses), Wblk(kDonnees), Wclose()},
         {"BIS"},
         plat::Cp437("checksum de WOPEN erroné"),
         0,
         "40"},
        {"type 0 devenu 1",
         {Wopen("GARBLE", -1, true, '0', [](Octets& c) { c[0] = '1'; }), Wblk(kAdresses), Wblk(kDonnees), Wclose()},
         {"BIS"},
         plat::Cp437("checksum de WOPEN erroné"),
         0,
         "40"},
        // The PC took the fields: the file is stored if the DAI goes on, as it said so.
        {"SI de WOPEN perdu",
         {Wopen("GARBLE", -1, false), Wblk(kAdresses), Wblk(kDonnees), Wclose()},
         {"GARBLE", "BIS"},
         siPerdu,
         1,
         "00"},
        {"ACK de WBLK perdu",
         {Wopen("GARBLE"), Wblk(kAdresses, true, {1}), Wblk(kDonnees), Wclose()},
         {"BIS"},
         plat::Cp437("bloc 1 non reçu"),
         1,
         "40"},
        {"octet de longueur faussé",
         {Wopen("GARBLE"), Wblk(longueurFaussee), Wblk(kDonnees), Wclose()},
         {"BIS"},
         plat::Cp437("checksum de longueur erroné au bloc 1"),
         0,
         "40"},
        {"SI de WBLK perdu",
         {Wopen("GARBLE"), Wblk(kAdresses, false), Wblk(kDonnees), Wclose()},
         {"GARBLE", "BIS"},
         siPerdu,
         1,
         "00"},
        {"SI de WCLOSE perdu",
         Puis({Wopen("GARBLE"), Wblk(kAdresses), Wblk(kDonnees)}, {Wclose(false)}),
         {"GARBLE", "BIS"},
         siPerdu,
         1,
         "00"},
        {"trois blocs",
         {Wopen("GARBLE"), Wblk(kAdresses), Wblk(kDonnees), Wblk(kDonnees), Wclose()},
         {"BIS"},
         "3 bloc(s) au lieu de 2",
         0,
         "40"},
        {"type inconnu",
         {Wopen("GARBLE", -1, true, 'Z'), Wblk(kAdresses), Wblk(kDonnees), Wclose()},
         {"BIS"},
         "type 0x5A inconnu",
         0,
         "40"},
        {"second WCLOSE",
         Puis(Sauvegarde("GARBLE"), {Wclose()}),
         {"GARBLE", "BIS"},
         "WCLOSE sans fichier ouvert",
         0,
         "040"},
        {"ACK final de WCLOSE perdu",
         {Wopen("GARBLE"), Wblk(kAdresses), Wblk(kDonnees), Wclose(true, {2})},
         {"GARBLE", "BIS"},
         plat::Cp437("SAVE de « GARBLE » enregistré"),
         1,
         "00"},
    };
    for (const Cas& c : cas) {
        std::filesystem::remove("TOC");
        for (int n : {1, 2})
            std::filesystem::remove(cat::NomDonnees(static_cast<int16_t>(n)));
        plat::EffacerPage(plat::P().ecran);
        DaiQuiSauve d(Puis(c.appels, Sauvegarde("BIS")));
        Servir(d);
        EXPECT_TRUE(d.Fini()) << c.nom;
        EXPECT_EQ(Noms(), c.noms) << c.nom << "\n" << banc.Page();
        EXPECT_TRUE(Vu(c.ligne)) << c.nom << "\n" << banc.Page();
        EXPECT_TRUE(Vu(plat::Cp437("SAVE de « BIS » enregistré"))) << c.nom << "\n" << banc.Page();
        EXPECT_FALSE(Vu(plat::Cp437("abandonné par le DAI"))) << c.nom << "\n" << banc.Page();
        // The DAI waits past its limit only where the PC's answer was lost, never for a byte the
        // PC held back.
        EXPECT_EQ(d.abandons, c.abandons) << c.nom;
        // WCLOSE's answer says whether the file is stored, whatever came before it.
        EXPECT_EQ(d.verdicts, c.verdicts) << c.nom;
        // The file stored as the DAI sent it: SI and ENQ bytes among its data are data.
        EXPECT_EQ(Lire(cat::NomDonnees(static_cast<int16_t>(c.noms.size()))),
                  Fichier({Bloc(Texte("BIS")), kAdresses, kDonnees}))
            << c.nom;
    }
}

// A block whose length checksum is wrong is answered only once the DAI has fallen silent: a DAI
// still sending (its length said more) never takes the '1' while it sends, nor its SI's ACK.
TEST_F(Ecriture, LongueurFausseJugeeApresLeSilenceDuDai) {
    Octets longueurFaussee = kAdresses;
    longueurFaussee[2] ^= 0x01;
    Appel bloc = Wblk(longueurFaussee);
    bloc.pas[1].goutte = Octets(8, 0x55);  // 2.4 s more of the block
    DaiQuiSauve d(Puis({Wopen("GARBLE"), bloc, Wblk(kDonnees), Wclose()}, Sauvegarde("BIS")));
    Servir(d);
    EXPECT_TRUE(d.Fini());
    ASSERT_GE(d.resultats.size(), 2u);
    EXPECT_EQ(d.resultats[1], plat::kResultatLongueur);
    EXPECT_EQ(d.restes[1], 0u);
    EXPECT_GE(d.instants[1] - d.finGoutte, 1.0);
    EXPECT_EQ(Noms(), (std::vector<std::string>{"BIS"}));
}

// The DAI's name bytes go into the catalogue as they came, whatever the screen makes of them, and
// a LOAD of the same bytes finds the file; a name past 60 characters is found by its first 60.
TEST_F(Ecriture, LeNomEstGardeTelQuelEtRetrouveParLeLoad) {
    const std::string long70 = std::string(60, 'L') + "0123456789";
    struct Cas {
        const char* nom;
        std::string octets;
        std::string cherche;  // what a LOAD of it gives
        bool coupe;           // the page says the name was cut
    } cas[] = {
        {"FF FE", "\xFF\xFE", "\xFF\xFE", false},
        {"UTF-8", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false},
        {"code page 437", "\x82t\x82", "\x82t\x82", false},
        {"70 caractères", long70, long70.substr(0, 60), true},
    };
    for (const Cas& c : cas) {
        std::filesystem::remove("TOC");
        std::filesystem::remove("00001");
        DaiQuiSauve d(Sauvegarde(c.octets));
        const double debut = plat::P().horloge->Monotone();
        Servir(d);
        // Each block ends at the count its length gives, not after the line's second of silence.
        EXPECT_LT(plat::P().horloge->Monotone() - debut, 1.0) << c.nom;
        cat::ListeTOC liste;
        ASSERT_TRUE(cat::LireListe(liste).Bon());
        ASSERT_EQ(liste.entrees.size(), 1u) << c.nom;
        const cat::EnregTOC& e = liste.entrees[0].enreg;
        EXPECT_EQ(e.NomFichier, cat::NomSur60(c.octets)) << c.nom;
        EXPECT_EQ(e.LgNom, static_cast<int16_t>(c.octets.size())) << c.nom;
        int16_t trouve = -1;
        ASSERT_TRUE(cat::Rechercher(1, c.cherche, trouve).Bon());
        EXPECT_EQ(trouve, 2) << c.nom;
        EXPECT_EQ(Vu(plat::Cp437("Nom de 70 caractères : le catalogue en garde les 60 premiers")), c.coupe)
            << c.nom << "\n"
            << banc.Page();
    }
}

int FauteSynchroTOC(const std::string& nom) { return nom == cat::kFichierTOC ? EIO : 0; }

// The entry and the renaming are written, only the flush failed: the page must not call the SAVE
// refused while the entry is served.
TEST_F(Ecriture, FlushDuCatalogueEnEchecApresLEcriture) {
    EcrireTOC({{7, 1, "MEM"}});
    plat::PoserFauteSynchro(FauteSynchroTOC);
    DaiQuiSauve d(Sauvegarde("MEM"));
    Servir(d);
    plat::PoserFauteSynchro(nullptr);
    EXPECT_EQ(Noms(), (std::vector<std::string>{"2~MEM", "MEM"}));
    // The line runs over two rows.
    EXPECT_TRUE(Vu(plat::Cp437("SAVE de « MEM » enregistré : entrée 3, fichier 00001, mais le catalogue")))
        << banc.Page();
    EXPECT_TRUE(Vu(plat::Cp437("peut-être pas été écrit"))) << banc.Page();
    EXPECT_TRUE(Vu(plat::Cp437("Version précédente gardée sous le nom « 2~MEM »"))) << banc.Page();
    EXPECT_FALSE(Vu(plat::Cp437("refusé"))) << banc.Page();
    EXPECT_EQ(d.verdicts, "0");
}

int FauteSynchroDonnees(const std::string& nom) { return nom == cat::kFichierTOC ? 0 : ENOSPC; }

// A store that cannot take the file: WCLOSE's answer says so, and the DAI shows it.
TEST_F(Ecriture, StockageRefuseLeDitAuDai) {
    plat::PoserFauteSynchro(FauteSynchroDonnees);
    DaiQuiSauve d(Sauvegarde("MEM"));
    Servir(d);
    plat::PoserFauteSynchro(nullptr);
    EXPECT_TRUE(Vu(plat::Cp437("SAVE de « MEM » refusé"))) << banc.Page();
    EXPECT_EQ(d.verdicts, "4");
    EXPECT_TRUE(Noms().empty());
}

}  // namespace
}  // namespace essai

#include "host/link/boot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "host/console/commandes.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"

namespace {

using dai::ImageChargeur;

// What the DAI does at each of its two signals: send the 16 (after some noise), or nothing while
// the user presses Escape on the PC.
enum class Reponse { Signal, Echap };

// A DAI on the other end of the fake line: it sorts what it receives into the boot line, the
// first stage, the length bytes and the second stage, and notes when each byte left the PC.
struct FauxDAI {
    std::vector<Reponse> reponses{Reponse::Signal, Reponse::Signal};
    std::vector<uint8_t> bruit{0x41, 27, 0x00, 0x0D};  // sent before each 16, to be skipped

    std::string ligne;
    std::vector<uint8_t> premier, longueur, second;
    std::vector<double> tLigne, tPremier, tSecond;
    bool envoiSansSignal = false;  // a byte came while our 16 still waited unread

    void Brancher(plat::Doubles& d) {
        d.uart.surEnvoi = [this, &d](plat::FakeUart& u, uint8_t octet) { Recevoir(d, u, octet); };
    }

    void Signaler(plat::Doubles& d, plat::FakeUart& u, size_t n) {
        if (n >= reponses.size()) return;
        if (reponses[n] == Reponse::Echap) {
            d.clavier.touches.push_back(plat::kToucheEchap);
            return;
        }
        u.arrivee.insert(u.arrivee.end(), bruit.begin(), bruit.end());
        u.arrivee.push_back(16);
    }

    void Recevoir(plat::Doubles& d, plat::FakeUart& u, uint8_t octet) {
        const double t = d.horloge.t;
        const bool ligneFinie = !ligne.empty() && ligne.back() == '\r';
        if (!ligneFinie) {
            ligne += static_cast<char>(octet);
            tLigne.push_back(t);
            if (octet == '\r') Signaler(d, u, 0);
            return;
        }
        if (!u.arrivee.empty()) envoiSansSignal = true;
        if (premier.size() < 48) {
            premier.push_back(octet);
            tPremier.push_back(t);
            if (premier.size() == 48) Signaler(d, u, 1);
        } else if (longueur.size() < 2) {
            longueur.push_back(octet);
        } else {
            second.push_back(octet);
            tSecond.push_back(t);
        }
    }
};

std::vector<uint8_t> Octets(const ImageChargeur& image, int debut, int fin) {
    return {image.begin() + debut, image.begin() + fin};
}

// The work page's rows, trailing blank rows cut.
std::string PageTravailTexte() {
    std::string texte = plat::VersTexte(plat::P().ecran, 2);
    texte.erase(texte.find_last_not_of('\n') + 1);
    return texte;
}

std::string Barre(const char* libelle, int total) {
    return plat::Cp437(libelle) + std::string(20, static_cast<char>(219)) + " " + std::to_string(total) + "/" +
           std::to_string(total) + " octets";
}

// The work page of a whole boot: the line as it was typed (wrapped at 80 columns), each stage on
// its bar, the length bytes between them.
std::string PageDUnBoot(const std::string& ligne) {
    std::string premiere = ligne.substr(0, 80);
    premiere.erase(premiere.find_last_not_of(' ') + 1);  // the page's rows lose their trailing blanks
    const std::string tapee = premiere + "\n" + ligne.substr(80, ligne.size() - 81);
    return plat::Cp437("Amorçage : ligne tapée au BASIC du DAI\n") + tapee + "\n" + Barre("Premier étage : ", 48) +
           "\nLSB =  6\nMSB =  1\n" + Barre("Second étage : ", 262) + "\n" +
           plat::Cp437("Amorçage terminé : le chargeur tourne sur le DAI");
}

TEST(Boot, ChaqueCommandeTapeSaLigneEtEnvoieSonBuild) {
    struct Cas {
        const char* commande;
        std::string ligne;
        const ImageChargeur& image;
    };
    const Cas cas[] = {
        {"b", "POKE #FF06,16:FOR X=748 TO 795:WAIT MEM #FF03,8:POKE X,PEEK(#FF00):NEXT X:CALLM 760:POKE 662,0\r",
         dai::kChargeur02EC},
        {"B", "POKE #FF06,16:FOR X=8192 TO 8239:WAIT MEM #FF03,8:POKE X,PEEK(#FF00):NEXT X:CALLM #200C:POKE 662,0\r",
         dai::kChargeur2000},
        {"a", "POKE #FF06,16:FOR X=40960 TO 41007:WAIT MEM #FF03,8:POKE X,PEEK(#FF00):NEXT X:CALLM #A00C:POKE 662,0\r",
         dai::kChargeurA000},
    };
    const size_t longueurs[] = {95, 99, 101};
    for (size_t i = 0; i < std::size(cas); ++i) {
        const Cas& c = cas[i];
        SCOPED_TRACE(c.commande);
        plat::Doubles& d = plat::InstallerDoubles();
        FauxDAI dai;
        dai.Brancher(d);

        con::ExecuterCommande(c.commande);

        EXPECT_EQ(c.ligne.size(), longueurs[i]);
        EXPECT_EQ(dai.ligne, c.ligne);
        EXPECT_EQ(dai.premier, Octets(c.image, 0, 48));
        EXPECT_EQ(dai.longueur, (std::vector<uint8_t>{6, 1}));
        EXPECT_EQ(dai.second, Octets(c.image, 48, 310));
        EXPECT_EQ(d.uart.envoye.size(), c.ligne.size() + 312) << "nothing beyond the second stage";
        EXPECT_FALSE(dai.envoiSansSignal) << "a byte left before the DAI's 16 was read";
        EXPECT_EQ(PageTravailTexte(), PageDUnBoot(c.ligne));
        EXPECT_EQ(plat::P().ecran.page, 1);
    }
}

TEST(Boot, RythmeDeLHorlogeATops) {
    plat::Doubles& d = plat::InstallerDoubles();
    FauxDAI dai;
    dai.Brancher(d);
    con::ExecuterCommande("b");
    ASSERT_EQ(dai.tSecond.size(), 262u);

    auto ecarts = [](const std::vector<double>& t, double min, double max, const char* quoi) {
        for (size_t i = 1; i < t.size(); ++i) {
            EXPECT_GE(t[i] - t[i - 1], min) << quoi << " " << i;
            EXPECT_LT(t[i] - t[i - 1], max) << quoi << " " << i;
        }
    };
    ecarts(dai.tLigne, 0.040, 2 * plat::kDureePas, "boot-line character");
    ecarts(dai.tPremier, 0.080, 3 * plat::kDureePas, "first-stage byte");
    EXPECT_LT(dai.tSecond.back() - dai.tSecond.front(), plat::kDureePas) << "second stage is not paced";

    d.uart.envoye.clear();
    std::vector<double> tLiberation;
    d.uart.surEnvoi = [&](plat::FakeUart&, uint8_t) { tLiberation.push_back(d.horloge.t); };
    con::ExecuterCommande("o");
    ASSERT_EQ(tLiberation.size(), 13u);
    ecarts(tLiberation, 0.040, 2 * plat::kDureePas, "release character");
}

TEST(Boot, EchapPendantUneAttenteArreteLAmorcage) {
    struct Cas {
        std::vector<Reponse> reponses;
        size_t envoyes;
        const char* message;
    };
    const Cas cas[] = {
        {{Reponse::Echap}, 95, "Amorçage interrompu : le DAI n'a pas signalé le début de la ligne"},
        {{Reponse::Signal, Reponse::Echap}, 95 + 48, "Amorçage interrompu : le premier étage n'a pas démarré"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.message);
        plat::Doubles& d = plat::InstallerDoubles();
        FauxDAI dai;
        dai.reponses = c.reponses;
        dai.Brancher(d);

        con::ExecuterCommande("b");

        EXPECT_EQ(d.uart.envoye.size(), c.envoyes);
        const std::string page = PageTravailTexte();
        EXPECT_EQ(page.substr(page.rfind('\n') + 1), plat::Cp437(c.message)) << page;
        EXPECT_EQ(plat::P().ecran.page, 1);
    }
}

// A DAI that does not answer (not reset, not under control): once the wait lasts, one line says
// what kestran waits for and what Escape does; it goes with the wait, and what that boot said is
// gone once the next boot begins.
TEST(Boot, UneAttenteQuiDureLeDitEtLeBootSuivantRepartDUnePagePropre) {
    plat::Doubles& d = plat::InstallerDoubles();
    FauxDAI muet;
    muet.reponses = {};
    muet.Brancher(d);
    const std::string avis = plat::Cp437("Attente du DAI : son signal 16 (reset, puis r). Échap abandonne l'amorçage.");
    bool vuTot = false;
    double vuA = 0;
    d.clavier.avantLecture = [&](plat::FakeClavier& c, long) {
        if (!muet.ligne.empty() && muet.ligne.back() == '\r' && vuA == 0) {
            const bool vu = plat::VersTexte(plat::P().ecran, 2).find(avis) != std::string::npos;
            if (vu && d.horloge.t - muet.tLigne.back() < 1.9) vuTot = true;
            if (vu) {
                vuA = d.horloge.t;
                c.touches.push_back(plat::kToucheEchap);
            }
        }
    };
    con::ExecuterCommande("b");
    EXPECT_GT(vuA, 0) << PageTravailTexte();
    EXPECT_FALSE(vuTot) << "the line appears only once the wait has lasted";
    std::string page = PageTravailTexte();
    EXPECT_EQ(page.find(avis), std::string::npos) << "the line goes with the wait\n" << page;
    EXPECT_NE(page.find(plat::Cp437("Amorçage interrompu : le DAI n'a pas signalé le début de la ligne")),
              std::string::npos);

    d.clavier.avantLecture = nullptr;
    FauxDAI dai;
    dai.Brancher(d);
    d.uart.envoye.clear();
    con::ExecuterCommande("b");
    EXPECT_EQ(PageTravailTexte(), PageDUnBoot(dai.ligne));
}

TEST(Boot, PrendreEtLibererLeDAI) {
    struct Cas {
        const char* commande;
        std::string envoye;
        std::string ecran;
        int ligneCurseur;
    };
    const Cas cas[] = {
        {"r", " ", "", 1},
        // The text's own line end, then the print's: an empty line follows.
        {"o", "POKE #296,0\r\n", "POKE #296,0", 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        plat::Doubles& d = plat::InstallerDoubles();
        con::ExecuterCommande(c.commande);
        EXPECT_EQ(std::string(d.uart.envoye.begin(), d.uart.envoye.end()), c.envoye);
        EXPECT_EQ(PageTravailTexte(), c.ecran);
        EXPECT_EQ(plat::P().ecran.pages[1].ligne, c.ligneCurseur);
        EXPECT_EQ(plat::P().ecran.page, 1);
    }
}

}  // namespace

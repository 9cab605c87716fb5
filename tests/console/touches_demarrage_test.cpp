// Keys typed while kestran starts and boots the DAI wait for the menu: the boot's waits take
// Escape alone, and a command typed ahead (g, as the user does once the boot is under way) runs
// once the menu is back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "host/console/session.h"
#include "host/link/chargeur_dai.h"
#include "tests/console/banc_test.h"

namespace {

// Where the DAI is in the boot when the key is typed.
enum class Moment { Demarrage, Frappe, AttenteLigne, PremierEtage, AttentePremier, SecondEtage, FinBoot };

struct Cas {
    const char* nom;
    Moment moment;
    std::vector<std::string> touches;
    bool bootInterrompu;
};

// A DAI that signals after the boot line and after the first stage; the keys of the case are
// typed at their moment, and once the boot is over (or given up) the operator's Escapes come.
struct Amorcage {
    plat::Doubles& d;
    const Cas& c;
    long recus = -1;  // bytes after the boot line's carriage return
    bool ligneCommencee = false;

    void Taper() {
        for (const std::string& t : c.touches)
            d.clavier.touches.push_back(t);
    }
    void Finir() {
        d.uart.finDuFlux = true;
        d.clavier.ligne = &d.uart;
    }
    void Recevoir(plat::FakeUart& u, uint8_t octet) {
        if (!ligneCommencee) {
            ligneCommencee = true;
            if (c.moment == Moment::Frappe) Taper();
        }
        if (recus >= 0) ++recus;
        if (recus < 0 && octet == '\r') {
            recus = 0;
            if (c.moment == Moment::AttenteLigne) Taper();
            if (c.bootInterrompu) {
                Finir();
                return;
            }
            u.arrivee.push_back(16);
        }
        if (recus == 1 && c.moment == Moment::PremierEtage) Taper();
        if (recus == dai::kTaillePremierEtage) {
            if (c.moment == Moment::AttentePremier) Taper();
            u.arrivee.push_back(16);
        }
        if (recus == dai::kTaillePremierEtage + 3 && c.moment == Moment::SecondEtage) Taper();
        if (recus == dai::kTaillePremierEtage + 2 + 262) {
            if (c.moment == Moment::FinBoot) Taper();
            Finir();
        }
    }
};

TEST(TouchesDuDemarrage, UneCommandeTapeePendantLAmorcageAttendLeMenu) {
    const Cas cas[] = {
        {"avant le menu", Moment::Demarrage, {"g"}, false},
        {"pendant la frappe de la ligne", Moment::Frappe, {"g"}, false},
        {"avec le signal de la ligne", Moment::AttenteLigne, {"g"}, false},
        {"pendant le premier étage", Moment::PremierEtage, {"g"}, false},
        {"avec le signal du premier étage", Moment::AttentePremier, {"g"}, false},
        {"pendant le second étage", Moment::SecondEtage, {"g"}, false},
        {"à la fin de l'amorçage", Moment::FinBoot, {"g"}, false},
        // Escape still gives the boot up; the key typed before it is kept.
        {"g puis Échap dans l'attente du signal", Moment::AttenteLigne, {"g", plat::kToucheEchap}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        essai::DossierTemporaire ici;
        plat::Doubles& d = plat::InstallerDoubles();
        Amorcage dai{d, c};
        d.uart.surEnvoi = [&dai](plat::FakeUart& u, uint8_t octet) { dai.Recevoir(u, octet); };
        d.clavier.touches.push_back("b");
        if (c.moment == Moment::Demarrage) dai.Taper();
        plat::Pieces pieces;
        pieces.uart = &d.uart;
        pieces.horloge = &d.horloge;
        pieces.clavier = &d.clavier;
        const con::FinKestran fin = con::ExecuterKestran(pieces, con::kFichierCapture, {"un avis du démarrage"});

        EXPECT_EQ(fin.code, 0) << fin.message;
        const std::string travail = plat::VersTexte(plat::P().ecran, 2);
        const bool interrompu = travail.find(plat::Cp437("Amorçage interrompu")) != std::string::npos;
        const bool termine = travail.find(plat::Cp437("Amorçage terminé")) != std::string::npos;
        EXPECT_EQ(interrompu, c.bootInterrompu) << travail;
        EXPECT_EQ(termine, !c.bootInterrompu) << travail;
        // The file service ran after the boot, on a work page the boot had cleared.
        EXPECT_NE(travail.find(plat::Cp437("Début GererFichiers")), std::string::npos) << travail;
        EXPECT_NE(travail.find("Fin GererFichiers"), std::string::npos) << travail;
    }
}

}  // namespace

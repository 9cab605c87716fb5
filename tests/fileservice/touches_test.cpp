// The keyboard while the file service waits: function keys run their command nested, typed
// letters are used up, and the block's ACK wait takes Escape alone (or a line taken back).
#include <gtest/gtest.h>

#include "host/console/commandes.h"
#include "host/fileservice/attente_ack.h"
#include "host/fileservice/dialogue.h"
#include "host/link/primitives_echange.h"
#include "tests/fileservice/banc_service.h"

namespace essai {
namespace {

TEST(ToucheEnAttente, F8ListeLeCatalogueEtLeServiceReprend) {
    DossierTemporaire ici;
    EcrireTOC({{42, 1, "JEU"}});
    Banc banc{Transport::Memoire};
    plat::Doubles& d = *banc.doubles;
    con::ArmerTouchesFonction();
    PairDAI dai({Load(1, "ZZZ")});
    dai.appuyerEchap = [&d] { d.clavier.touches.push_back(plat::kToucheEchap); };
    d.uart.surEnvoi = [&dai](plat::FakeUart& u, uint8_t octet) {
        for (uint8_t r : dai.Recevoir(octet))
            u.arrivee.push_back(r);
    };
    // While the service waits for ENQ: F8 and a typed "r" (which would send a blank to the DAI);
    // a few reads later the DAI opens its dialogue.
    d.clavier.avantLecture = [&](plat::FakeClavier& c, long n) {
        if (n == 3) {
            c.touches.push_back(plat::ToucheFonction(8));
            c.touches.push_back("r");
        }
        if (n == 10) {
            for (uint8_t r : dai.Demarrer())
                d.uart.arrivee.push_back(r);
        }
    };
    fic::GererFichiers();
    EXPECT_EQ(banc.Compter("Index Libre :"), 1) << banc.Page();
    EXPECT_EQ(banc.Compter("<-- NomFic (ZZZ)"), 1);
    EXPECT_EQ(dai.dialoguesFermes, 1);
    EXPECT_EQ(dai.recus, (Octets{6, 6}));
    EXPECT_TRUE(plat::P().touches.tampon.empty());
}

TEST(AttenteACK, SeuleEchapEnSort) {
    plat::Doubles& d = plat::InstallerDoubles();
    dai::InitialiserPorts();
    d.clavier.Taper("x");
    d.uart.Recevoir({0x41, 6});
    EXPECT_TRUE(fic::AttendreACKouEchap(dai::ReprisesLigne()));
    EXPECT_EQ(plat::P().touches.tampon, (std::deque<std::string>{"x"}));

    d.clavier.Taper("y");
    d.clavier.touches.push_back(plat::kToucheEchap);
    d.uart.Recevoir({0x41});
    EXPECT_FALSE(fic::AttendreACKouEchap(dai::ReprisesLigne()));
    EXPECT_EQ(plat::P().touches.tampon, (std::deque<std::string>{"x", "y"}));

    // A line taken back since the exchange began: no ACK from it counts any more.
    const unsigned avant = dai::ReprisesLigne();
    ++d.uart.reprises;
    d.uart.Recevoir({6});
    EXPECT_FALSE(fic::AttendreACKouEchap(avant));
    EXPECT_TRUE(fic::AttendreACKouEchap(dai::ReprisesLigne()));
}

// The awaited byte and Escape in the same pass: the byte wins, in every wait of the service, and
// the ENQ of a service that first waits for a quiet line wins too.
TEST(AttenteDuDAI, LOctetAttenduGagneSurEchapDeLaMemePasse) {
    plat::Doubles& d = plat::InstallerDoubles();
    dai::InitialiserPorts();
    auto ensemble = [&d](uint8_t octet) {
        d.uart.Recevoir({octet});
        d.clavier.touches.push_back(plat::kToucheEchap);
    };
    ensemble(6);
    EXPECT_TRUE(fic::AttendreACKouEchap(dai::ReprisesLigne()));
    d.clavier.touches.clear();
    plat::P().touches.tampon.clear();
    for (const bool calme : {false, true}) {
        SCOPED_TRACE(calme ? "ligne calme attendue" : "ENQ attendu");
        if (calme) dai::ExigerCalme();
        ensemble(5);
        EXPECT_EQ(dai::AttendreENQ(), 5);
    }
    {
        const dai::PorteeEchange echange;
        dai::OuvrirEchange();
        ensemble(15);
        EXPECT_EQ(fic::FinDial(), 15);
        EXPECT_FALSE(dai::EchangeFini());
    }
}

// The line lost and taken back between two waits of one dialogue: the DAI behind it is not in
// that dialogue, whose next wait ends at once, before any byte.
TEST(AttenteDuDAI, UneLigneRepriseEntreDeuxAttentesFinitLeDialogue) {
    plat::Doubles& d = plat::InstallerDoubles();
    dai::InitialiserPorts();
    const dai::PorteeEchange echange;
    dai::OuvrirEchange();
    d.uart.Recevoir({14});
    EXPECT_EQ(dai::RecevoirDansEchange("SO"), 14);
    ++d.uart.reprises;
    d.uart.Recevoir({1, 15});
    EXPECT_EQ(dai::RecevoirDansEchange("requête"), dai::kFinEchange);
    EXPECT_TRUE(dai::EchangeFini());
    EXPECT_FALSE(dai::AttendreDansEchange(15, "SI"));
    EXPECT_EQ(d.uart.arrivee.size(), 2u) << "nothing more is read from the line taken back";
}

}  // namespace
}  // namespace essai

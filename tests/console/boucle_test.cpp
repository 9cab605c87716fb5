// The main loop on the doubles: capture into FICDAI.TXT, and its end on Escape.
#include "host/console/kestran.h"

#include <memory>

#include "host/link/primitives.h"
#include "tests/console/banc_test.h"
#include "tests/platform/pty_test.h"

namespace {

struct Boucle : essai::Banc {
    essai::DossierTemporaire dossier;
    void SetUp() override {
        essai::Banc::SetUp();
        con::Initialisation();
    }
    // Runs the loop with `octets` arriving, then Escape once they are all taken.
    int64_t Capturer(const std::vector<uint8_t>& octets) {
        d->uart.arrivee.assign(octets.begin(), octets.end());
        auto echapTape = std::make_shared<bool>(false);
        d->clavier.avantLecture = [this, echapTape](plat::FakeClavier& c, long) {
            if (d->uart.arrivee.empty() && !*echapTape) {
                c.touches.push_back(plat::kToucheEchap);
                *echapTape = true;
            }
        };
        return con::BouclePrincipale();
    }
};

std::vector<uint8_t> Serie(size_t n, uint8_t graine) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + graine);
    return v;
}

TEST_F(Boucle, CaptureLesOctets0A255DansLOrdre) {
    EXPECT_EQ(Capturer(essai::Octets0a255()), 256);
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), essai::Octets0a255()) << "27 included: only the key ends the loop";
    EXPECT_EQ(plat::P().ecran.page, 1);
}

TEST_F(Boucle, UneCaptureCourteNEcraseQueLeDebut) {
    Capturer(Serie(300, 1));
    Capturer(Serie(100, 50));
    std::vector<uint8_t> attendu = Serie(300, 1);
    const auto court = Serie(100, 50);
    std::copy(court.begin(), court.end(), attendu.begin());
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), attendu);
}

TEST_F(Boucle, SansRienCapturerLeFichierResteTelQuel) {
    EXPECT_EQ(Capturer({}), 0);
    EXPECT_TRUE(std::filesystem::exists(con::kFichierCapture)) << "created, empty";
    EXPECT_TRUE(essai::LireFichier(con::kFichierCapture).empty());
    essai::EcrireFichier(con::kFichierCapture, {1, 2, 3});
    EXPECT_EQ(Capturer({}), 0);
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(Boucle, CaptureAuDelaDe32767OctetsSansRevenirAuDebut) {
    const auto octets = Serie(40000, 3);
    EXPECT_EQ(Capturer(octets), 40000);
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), octets);
}

TEST_F(Boucle, LesOctetsLusParUneCommandeNeSontPasCaptures) {
    // F2's handler stands for a command that takes the peer's bytes off the line for itself.
    plat::P().touches.gestionnaire[2] = [this] {
        d->uart.Recevoir({0x05, 0x0E, 0x0F});
        EXPECT_EQ(dai::AttendreOctet(0x0F), 0x0F);
        d->clavier.touches.push_back(plat::kToucheEchap);
    };
    d->clavier.touches = {"x", plat::ToucheFonction(2)};
    EXPECT_EQ(con::BouclePrincipale(), 0);
    EXPECT_TRUE(essai::LireFichier(con::kFichierCapture).empty());
}

TEST_F(Boucle, LeFichierDeCaptureIntrouvableArreteLeProgramme) {
    std::filesystem::create_directory(con::kFichierCapture);  // a folder cannot be opened for writing
    try {
        Capturer({1});
        FAIL();
    } catch (const plat::FinProgramme& fin) {
        EXPECT_NE(fin.message.find(con::kFichierCapture), std::string::npos) << fin.message;
        EXPECT_NE(fin.code, 0);
    }
}

}  // namespace

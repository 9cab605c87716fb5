// The main loop on the doubles: capture into FICDAI.TXT, and its end on Escape.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "base/cp437.h"
#include "host/console/kestran.h"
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
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 7 + graine);
    return v;
}

TEST_F(Boucle, CaptureLesOctets0A255DansLOrdre) {
    EXPECT_EQ(Capturer(essai::Octets0a255()), 256);
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), essai::Octets0a255())
        << "27 included: only the key ends the loop";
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

// The keyboard is polled only while no byte waits, and each poll follows its own status read:
// a byte that shows at that read is still taken after the poll, unless the poll gave Escape.
TEST_F(Boucle, OrdreDesLecturesDEtatEtDuClavier) {
    struct Cas {
        const char* nom;
        std::vector<uint8_t> enAttente;  // waiting when the loop starts, Escape already typed
        long lectureArrivee;             // status read (from 0) just before which 0x41 arrives
        bool echapAvecLOctet;            // Escape typed at that moment too
        int64_t captures;
        std::deque<uint8_t> reste;
    };
    const Cas cas[] = {
        {"a stream is captured whole, Escape is seen at its first gap", {1, 2, 3, 4, 5}, -1, false, 5, {}},
        {"a byte shown at the poll's status read is captured after the poll", {}, 1, false, 1, {}},
        {"Escape from that same poll wins: the byte stays unread", {}, 1, true, 0, {0x41}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        d->uart.arrivee.assign(c.enAttente.begin(), c.enAttente.end());
        d->clavier.touches.clear();
        if (!c.enAttente.empty()) d->clavier.touches.push_back(plat::kToucheEchap);
        d->uart.lecturesEtat = 0;
        d->uart.surEtat = [this, &c](plat::FakeUart& u, long n) {
            if (n != c.lectureArrivee) return;
            u.Recevoir({0x41});
            if (c.echapAvecLOctet) d->clavier.touches.push_back(plat::kToucheEchap);
        };
        // Without an Escape of its own, the case ends once the loop has taken the byte.
        bool fin = c.echapAvecLOctet || !c.enAttente.empty();
        d->clavier.avantLecture = [this, &fin](plat::FakeClavier& k, long) {
            if (fin || d->uart.lecturesEtat <= 2 || !d->uart.arrivee.empty()) return;
            k.touches.push_back(plat::kToucheEchap);
            fin = true;
        };
        EXPECT_EQ(con::BouclePrincipale(), c.captures);
        EXPECT_EQ(d->uart.arrivee, c.reste);
        d->uart.surEtat = nullptr;
        d->clavier.avantLecture = nullptr;
    }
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

// What would take the bytes away (a FIFO, a device, a folder) or mix them with another
// kestran's is refused before the first byte, with the file named; the byte stays on the line.
TEST_F(Boucle, UnFichierDeCaptureInutilisableEstRefuseAuDemarrage) {
    const std::string nonOrdinaire = plat::Cp437("FICDAI.TXT n'est pas un fichier ordinaire");
    const std::string pris = plat::Cp437("FICDAI.TXT est déjà pris par un autre kestran");
    int tenu = -1;  // another program's hold on the file
    struct Cas {
        const char* nom;
        std::function<void()> preparer;
        std::string message;
    };
    const Cas cas[] = {
        {"un dossier", [] { std::filesystem::create_directory(con::kFichierCapture); }, nonOrdinaire},
        {"un tube nommé", [] { ASSERT_EQ(::mkfifo(con::kFichierCapture, 0644), 0); }, nonOrdinaire},
        {"un périphérique", [] { std::filesystem::create_symlink("/dev/null", con::kFichierCapture); }, nonOrdinaire},
        {"pris par un autre kestran",
         [&tenu] {
             tenu = ::open(con::kFichierCapture, O_RDWR | O_CREAT, 0644);
             ASSERT_EQ(::flock(tenu, LOCK_EX | LOCK_NB), 0);
         },
         pris},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        essai::DossierTemporaire ici;
        c.preparer();
        try {
            Capturer({1});
            ADD_FAILURE() << "the loop ran";
        } catch (const plat::FinProgramme& fin) {
            EXPECT_NE(fin.message.find(c.message), std::string::npos) << fin.message;
            EXPECT_EQ(fin.code, 1);
        }
        EXPECT_EQ(d->uart.arrivee.size(), 1u) << "refused before the first byte";
        d->clavier.avantLecture = nullptr;
        if (tenu >= 0) ::close(tenu);
        tenu = -1;
    }
}

}  // namespace

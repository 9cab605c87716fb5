// Kestran's run on real devices: the serial line and the keyboard are pseudo-terminals whose
// other ends the test holds, the clock is the real one.
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "host/console/session.h"
#include "platform/clavier_terminal.h"
#include "platform/cp437.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"
#include "tests/console/banc_test.h"
#include "tests/platform/pty_test.h"

namespace {

struct SessionPty {
    essai::Pty serie;
    essai::Pty terminal;
    int clavierFd = -1;
    plat::LigneSerie ligne;
    std::unique_ptr<plat::ClavierTerminal> clavier;
    plat::HorlogeReelle horloge;
    std::future<con::FinKestran> fin;

    SessionPty() {
        clavierFd = ::open(terminal.nom.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(clavierFd, &t);
        ::cfmakeraw(&t);  // as the terminal is once the screen is taken
        ::tcsetattr(clavierFd, TCSANOW, &t);
        clavier = std::make_unique<plat::ClavierTerminal>(clavierFd, plat::SecondesMonotones);
    }
    ~SessionPty() {
        if (fin.valid()) {
            terminal.Ecrire("\x1b");
            fin.wait();
        }
        plat::FermerLigneSerie(ligne);
        ::close(clavierFd);
    }
    void Lancer() {
        ASSERT_EQ(plat::OuvrirLigneSerie(ligne, serie.nom), "");
        horloge.ligne = &ligne;
        horloge.clavier = clavier.get();
        fin = std::async(std::launch::async, [this] {
            return con::ExecuterKestran(plat::Pieces{&ligne, &horloge, clavier.get(), {}});
        });
    }
    // Bounded waits, so that a fault fails the test instead of hanging it.
    static bool AttendreDebut(const std::vector<uint8_t>& debut) {
        for (int i = 0; i < 500; ++i) {
            const auto contenu = essai::LireFichier(con::kFichierCapture);
            if (contenu.size() >= debut.size() && std::equal(debut.begin(), debut.end(), contenu.begin())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    con::FinKestran Fin() {
        if (fin.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "kestran did not end";
            return {};
        }
        return fin.get();
    }
    con::FinKestran Capturer(const std::vector<uint8_t>& octets) {
        Lancer();
        serie.Ecrire(octets);
        EXPECT_TRUE(AttendreDebut(octets));
        terminal.Ecrire("\x1b");
        return Fin();
    }
};

struct CapturePty : ::testing::Test {
    essai::DossierTemporaire dossier;
};

TEST_F(CapturePty, LesOctets0A255ArriventDansLOrdrePuisEchapTermine) {
    SessionPty s;
    const con::FinKestran fin = s.Capturer(essai::Octets0a255());
    EXPECT_EQ(fin.code, 0);
    EXPECT_EQ(fin.message, "");
    EXPECT_EQ(fin.captures, 256);
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), essai::Octets0a255());
}

TEST_F(CapturePty, UneSecondeCaptureCourteEcraseSeulementLeDebut) {
    { SessionPty s; s.Capturer(essai::Octets0a255()); }
    { SessionPty s; EXPECT_EQ(s.Capturer({0xAA, 0xBB, 0xCC}).captures, 3); }
    std::vector<uint8_t> attendu = essai::Octets0a255();
    attendu[0] = 0xAA;
    attendu[1] = 0xBB;
    attendu[2] = 0xCC;
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), attendu);
    { SessionPty s; EXPECT_EQ(s.Capturer({}).captures, 0); }
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), attendu) << "a run that captured nothing";
}

TEST_F(CapturePty, UnPairDisparuTermineAvecLeMessageEtLaCaptureIntacte) {
    SessionPty s;
    s.Lancer();
    s.serie.Ecrire(std::vector<uint8_t>{1, 2, 3});
    ASSERT_TRUE(SessionPty::AttendreDebut({1, 2, 3}));
    s.serie.Fermer();
    const con::FinKestran fin = s.Fin();
    EXPECT_EQ(fin.code, 1);
    EXPECT_NE(fin.message.find(plat::Cp437("Liaison série perdue sur " + s.serie.nom)), std::string::npos) << fin.message;
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace

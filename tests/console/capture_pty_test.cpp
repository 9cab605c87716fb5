// Kestran's run on real devices: the serial line and the keyboard are pseudo-terminals whose
// other ends the test holds, the clock is the real one.
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>

#include "base/cp437.h"
#include "host/console/reprise_ligne.h"
#include "host/console/session.h"
#include "platform/clavier_terminal.h"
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
    // Valid from Lancer until Fin has taken the result; the destructor uses this to tell whether a
    // run may still be going.
    std::future<con::FinKestran> fin;
    std::mutex verrouEcran;
    std::string ecran;  // both pages as last drawn, code page 437

    SessionPty() {
        clavierFd = ::open(terminal.nom.c_str(), O_RDWR | O_NOCTTY);
        termios t{};
        ::tcgetattr(clavierFd, &t);
        ::cfmakeraw(&t);  // as the terminal is once the screen is taken
        ::tcsetattr(clavierFd, TCSANOW, &t);
        clavier = std::make_unique<plat::ClavierTerminal>(clavierFd, plat::SecondesMonotones);
    }
    ~SessionPty() {
        if (garde >= 0) ::close(garde);
        if (fin.valid()) {
            terminal.Ecrire("\x1b");
            fin.wait();
        }
        plat::FermerLigneSerie(ligne);
        ::close(clavierFd);
    }
    void Lancer(const std::string& chemin = {}) {
        ASSERT_EQ(plat::OuvrirLigneSerie(ligne, chemin.empty() ? serie.nom : chemin), "");
        ligne.surEvenement = con::SuivreLigne;  // as the program's main installs it
        horloge.ligne = &ligne;
        horloge.clavier = clavier.get();
        auto dessiner = [this](const plat::Ecran& e) {
            const std::lock_guard<std::mutex> garde(verrouEcran);
            ecran = plat::VersTexte(e, 1) + plat::VersTexte(e, 2);
        };
        fin = std::async(std::launch::async, [this, dessiner] {
            return con::ExecuterKestran(plat::Pieces{&ligne, &horloge, clavier.get(), dessiner});
        });
    }
    bool AttendreEcran(const std::string& utf8) {
        for (int i = 0; i < 2000; ++i) {  // 20 s: generous on a loaded machine
            {
                const std::lock_guard<std::mutex> garde(verrouEcran);
                if (ecran.find(plat::Cp437(utf8)) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::lock_guard<std::mutex> garde(verrouEcran);
        ADD_FAILURE() << "never shown: " << utf8 << "\n" << ecran;
        return false;
    }
    // Bounded waits, so that a fault fails the test instead of hanging it.
    static bool AttendreDebut(const std::vector<uint8_t>& debut) {
        for (int i = 0; i < 2000; ++i) {  // 20 s: generous on a loaded machine
            const auto contenu = essai::LireFichier(con::kFichierCapture);
            if (contenu.size() >= debut.size() && std::equal(debut.begin(), debut.end(), contenu.begin())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The cable pulled. The test keeps the device's other end open, so that its number is not
    // given to a terminal opened meanwhile by a test beside this one, which kestran would take for
    // its line come back.
    void CouperLigne() {
        garde = ::open(serie.nom.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(garde, 0);
        serie.Fermer();
    }
    int garde = -1;
    con::FinKestran Fin() {
        if (fin.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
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
    // The bytes include 27, the code of Escape, which ends the run only when it comes from the
    // keyboard.
    const con::FinKestran fin = s.Capturer(essai::Octets0a255());
    EXPECT_EQ(fin.code, 0);
    EXPECT_EQ(fin.message, "");
    EXPECT_EQ(fin.captures, 256);
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), essai::Octets0a255());
}

TEST_F(CapturePty, UneSecondeCaptureCourteEcraseSeulementLeDebut) {
    {
        // Each block ends its session before the next begins, while the folder and its capture
        // file stay. The second run replaces bytes 0 to 2 and leaves 3 to 255.
        SessionPty s;
        s.Capturer(essai::Octets0a255());
    }
    {
        SessionPty s;
        EXPECT_EQ(s.Capturer({0xAA, 0xBB, 0xCC}).captures, 3);
    }
    std::vector<uint8_t> attendu = essai::Octets0a255();
    attendu[0] = 0xAA;
    attendu[1] = 0xBB;
    attendu[2] = 0xCC;
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), attendu);
    {
        SessionPty s;
        EXPECT_EQ(s.Capturer({}).captures, 0);
    }
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), attendu) << "a run that captured nothing";
}

TEST_F(CapturePty, UnPairDisparuEstAttenduPuisEchapTermineAvecLeMessageEtLaCaptureIntacte) {
    SessionPty s;
    s.Lancer();
    s.serie.Ecrire(std::vector<uint8_t>{1, 2, 3});
    ASSERT_TRUE(SessionPty::AttendreDebut({1, 2, 3}));
    s.CouperLigne();
    ASSERT_TRUE(s.AttendreEcran("Liaison série perdue sur " + s.serie.nom));
    ASSERT_TRUE(s.AttendreEcran("En attente du retour de " + s.serie.nom + " (Échap pour terminer)"));
    s.terminal.Ecrire("\x1b");
    const con::FinKestran fin = s.Fin();
    EXPECT_EQ(fin.code, 1);
    EXPECT_NE(fin.message.find(plat::Cp437("Liaison série perdue sur " + s.serie.nom)), std::string::npos)
        << fin.message;
    EXPECT_EQ(essai::LireFichier(con::kFichierCapture), (std::vector<uint8_t>{1, 2, 3}));
}

// The device comes back under the same name (a symbolic link here, as a by-id name would be):
// the line is reopened raw and locked, and the capture goes on after what it already holds.
TEST_F(CapturePty, LePeripheriqueRevenuLaCaptureReprendOuElleEtait) {
    namespace fs = std::filesystem;
    const fs::path lien = fs::current_path() / "dai";
    SessionPty s;
    fs::create_symlink(s.serie.nom, lien);
    s.Lancer(lien.string());
    s.serie.Ecrire(std::vector<uint8_t>{1, 2, 3});
    ASSERT_TRUE(SessionPty::AttendreDebut({1, 2, 3}));
    // The link goes with the device: the number it pointed at may be given to a terminal opened
    // meanwhile by a test beside this one, and kestran must come back on ours.
    fs::remove(lien);
    s.serie.Fermer();
    ASSERT_TRUE(s.AttendreEcran("En attente du retour de " + lien.string()));

    essai::Pty retour;
    fs::create_symlink(retour.nom, lien);
    ASSERT_TRUE(s.AttendreEcran("Liaison série rétablie sur " + lien.string() + "."));
    termios t{};
    ASSERT_EQ(::tcgetattr(retour.maitre, &t), 0);
    EXPECT_EQ(t.c_lflag & ICANON, 0u) << "raw again";
    EXPECT_EQ(cfgetospeed(&t), B9600);
    plat::LigneSerie autre;
    EXPECT_NE(plat::OuvrirLigneSerie(autre, lien.string()), "") << "locked again";

    retour.Ecrire(std::vector<uint8_t>{4, 5, 6});
    ASSERT_TRUE(SessionPty::AttendreDebut({1, 2, 3, 4, 5, 6}));
    s.terminal.Ecrire("\x1b");
    const con::FinKestran fin = s.Fin();
    EXPECT_EQ(fin.code, 0) << fin.message;
    EXPECT_EQ(fin.captures, 6);
    plat::FermerLigneSerie(s.ligne);  // before the device it was reopened on goes
}

}  // namespace

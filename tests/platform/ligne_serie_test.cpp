#include "platform/ligne_serie.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/cp437.h"
#include "platform/runtime.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/platform/pty_test.h"

namespace {

bool Contient(const std::string& texte, const std::string& utf8) {
    return texte.find(plat::Cp437(utf8)) != std::string::npos;
}

struct LigneSurPty : ::testing::Test {
    essai::Pty pty;
    plat::LigneSerie ligne;
    void SetUp() override {
        ASSERT_FALSE(pty.nom.empty());
        ASSERT_EQ(plat::OuvrirLigneSerie(ligne, pty.nom), "");
    }
    void TearDown() override { plat::FermerLigneSerie(ligne); }
    // Waits (bounded) until the line says a byte is there.
    bool AttendreOctet() {
        for (int essai = 0; essai < 200; ++essai) {
            if (ligne.Lire(plat::kRegEtatLigne) & plat::kLsrOctetRecu) return true;
            pollfd p{ligne.fd, POLLIN, 0};
            ::poll(&p, 1, 10);
        }
        return false;
    }
};

TEST_F(LigneSurPty, RecoitLesOctetsDansLOrdreSansLesTransformer) {
    EXPECT_EQ(ligne.Lire(plat::kRegEtatLigne), plat::kLsrEmetteurVide) << "nothing waits yet, room to send";
    const auto octets = essai::Octets0a255();
    pty.Ecrire(octets);
    std::vector<uint8_t> recus;
    while (recus.size() < octets.size() && AttendreOctet()) {
        recus.push_back(ligne.Lire(plat::kRegDonnees));
    }
    EXPECT_EQ(recus, octets);
    EXPECT_EQ(ligne.Lire(plat::kRegEtatLigne) & plat::kLsrOctetRecu, 0);
}

TEST_F(LigneSurPty, LireLEtatNePrendPasLOctet) {
    pty.Ecrire(std::vector<uint8_t>{0x41});
    ASSERT_TRUE(AttendreOctet());
    EXPECT_TRUE(ligne.Lire(plat::kRegEtatLigne) & plat::kLsrOctetRecu) << "still there on the second look";
    EXPECT_EQ(ligne.Lire(plat::kRegDonnees), 0x41);
}

TEST_F(LigneSurPty, EmetOctetParOctetEtLeModemSansLignesNeGenePas) {
    ligne.Ecrire(plat::kRegModem, ligne.Lire(plat::kRegModem) | 3);  // a pty has no DTR/RTS
    EXPECT_EQ(ligne.Lire(plat::kRegModem), 3);
    for (uint8_t o : {0x00, 0x1B, 0xFF})
        ligne.Ecrire(plat::kRegDonnees, o);
    EXPECT_EQ(pty.Lire(), (std::vector<uint8_t>{0x00, 0x1B, 0xFF})) << "raw: no translation of any byte";
}

TEST_F(LigneSurPty, UnSecondProgrammeEstRefuse) {
    plat::LigneSerie autre;
    EXPECT_TRUE(Contient(plat::OuvrirLigneSerie(autre, pty.nom), "est utilisé par un autre programme"));
    EXPECT_LT(autre.fd, 0);
}

// The refusal names the program that holds the port, and where to look further.
TEST_F(LigneSurPty, LeRefusNommeLeProgrammeQuiTientLePort) {
    plat::FermerLigneSerie(ligne);
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        // Another program with the port open and locked, as a terminal program or kestran holds it;
        // not the peer, so the pty's master stays with the test.
        for (int f = 3; f < 1024; ++f) {
            if (f != tube[1]) ::close(f);
        }
        const int fd = ::open(pty.nom.c_str(), O_RDWR | O_NOCTTY);
        const char pret = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'o' : 'n';
        if (::write(tube[1], &pret, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(enfant, 0);
    char pret = 0;
    const bool lu = ::read(tube[0], &pret, 1) == 1;
    ::close(tube[0]);
    ::close(tube[1]);
    plat::LigneSerie autre;
    const std::string message = lu && pret == 'o' ? plat::OuvrirLigneSerie(autre, pty.nom) : "";
    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    ASSERT_EQ(pret, 'o') << "the second process could not lock the port";
    EXPECT_TRUE(Contient(message, "(processus " + std::to_string(enfant) + ")")) << message;
    EXPECT_TRUE(Contient(message, "kestran --diagnostic --port " + pty.nom)) << message;
}

TEST_F(LigneSurPty, PairDisparuTermineLeProgrammeAvecUnMessage) {
    pty.Fermer();
    try {
        for (int i = 0; i < 100; ++i)
            ligne.Lire(plat::kRegEtatLigne);
        FAIL() << "the lost line went unnoticed";
    } catch (const plat::FinProgramme& fin) {
        EXPECT_EQ(fin.code, 1);
        EXPECT_TRUE(Contient(fin.message, "Liaison série perdue sur " + pty.nom)) << fin.message;
    }
}

// With an event handler the run goes on: the dead device is closed at once, the line is a pulled
// cable while it is out, the handler hears of the loss only from the servicing pass, the path is
// tried again no more often than every half second of the program's clock, and the device that
// comes back under the same name has the program's modem lines raised again.
TEST(LigneSerie, UnePerteEstSuivieDuServiceQuiRouvreLeMemeChemin) {
    namespace fs = std::filesystem;
    const fs::path dossier = fs::temp_directory_path() / ("ligne_reprise_" + std::to_string(::getpid()));
    fs::create_directories(dossier);
    const std::string lien = (dossier / "dai").string();
    auto pty = std::make_unique<essai::Pty>();
    fs::create_symlink(pty->nom, lien);
    plat::LigneSerie ligne;
    ASSERT_EQ(plat::OuvrirLigneSerie(ligne, lien), "");
    ligne.Ecrire(plat::kRegModem, 3);
    EXPECT_EQ(ligne.modemDemande, TIOCM_DTR | TIOCM_RTS);

    std::vector<plat::EvenementLigne> vus;
    ligne.surEvenement = [&](plat::LigneSerie&, plat::EvenementLigne e) {
        if (vus.empty() || vus.back() != e) vus.push_back(e);
    };
    pty.reset();
    for (int i = 0; i < 100 && !ligne.perdue; ++i)
        ligne.Lire(plat::kRegEtatLigne);
    ASSERT_TRUE(ligne.perdue);
    EXPECT_TRUE(vus.empty()) << "nothing happens inside the register read";
    EXPECT_LT(ligne.fd, 0);
    EXPECT_EQ(ligne.modemDemande, 0);
    EXPECT_TRUE(Contient(ligne.messagePerte, "Liaison série perdue sur " + lien)) << ligne.messagePerte;
    EXPECT_EQ(ligne.Lire(plat::kRegEtatLigne), plat::kLsrEmetteurVide) << "nothing received, room to send";
    ligne.Ecrire(plat::kRegDonnees, 0x41);  // into the pulled cable: dropped

    double t = 100.0;
    EXPECT_NEAR(ligne.Entretenir(t), plat::kIntervalleReprise, 1e-9);
    EXPECT_EQ(vus, (std::vector{plat::EvenementLigne::Perdue, plat::EvenementLigne::Absente}));
    auto retour = std::make_unique<essai::Pty>();
    fs::remove(lien);
    fs::create_symlink(retour->nom, lien);
    t += 0.4;
    ligne.Entretenir(t);
    EXPECT_TRUE(ligne.perdue) << "not tried again before the interval";
    t += 0.1;
    EXPECT_LT(ligne.Entretenir(t), 0);
    EXPECT_FALSE(ligne.perdue);
    EXPECT_EQ(vus.back(), plat::EvenementLigne::Retablie);
    EXPECT_EQ(ligne.reprises, 1u);
    EXPECT_EQ(ligne.Lire(plat::kRegModem), 3);
    EXPECT_EQ(ligne.modemDemande, TIOCM_DTR | TIOCM_RTS) << "DTR and RTS asked of the kernel again";
    ligne.Ecrire(plat::kRegDonnees, 0x42);
    EXPECT_EQ(retour->Lire(), (std::vector<uint8_t>{0x42}));
    plat::FermerLigneSerie(ligne);
    fs::remove_all(dossier);
}

// Stale bytes of the adapter's buffers never reach what comes next: at open and on request.
TEST_F(LigneSurPty, ViderJetteCeQuiAttendait) {
    pty.Ecrire(std::vector<uint8_t>{0x41, 0x42});
    ASSERT_TRUE(AttendreOctet());
    ligne.Vider();
    EXPECT_EQ(ligne.Lire(plat::kRegEtatLigne) & plat::kLsrOctetRecu, 0);
    pty.Ecrire(std::vector<uint8_t>{0x43});
    ASSERT_TRUE(AttendreOctet());
    EXPECT_EQ(ligne.Lire(plat::kRegDonnees), 0x43);
}

// Bytes that waited in the device before the open are not this run's: the open flushes them,
// and the first byte read is the first one sent after it.
TEST(LigneSerie, LesOctetsDAvantLOuvertureSontJetes) {
    essai::Pty pty;
    // A second opening of the device holds its queue while the line opens, and sees the stale
    // bytes arrive there (a whole line, counted as such in canonical mode).
    const int sonde = ::open(pty.nom.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(sonde, 0);
    pty.Ecrire(std::string("AB\n"));
    int enAttente = 0;
    for (int i = 0; i < 200 && enAttente < 3; ++i) {
        ::ioctl(sonde, FIONREAD, &enAttente);
        if (enAttente < 3) ::poll(nullptr, 0, 10);
    }
    ASSERT_EQ(enAttente, 3) << "the stale bytes never reached the device";
    plat::LigneSerie ligne;
    ASSERT_EQ(plat::OuvrirLigneSerie(ligne, pty.nom), "");
    ::close(sonde);
    pty.Ecrire(std::vector<uint8_t>{0x43});
    int octet = -1;
    for (int i = 0; i < 200 && octet < 0; ++i) {
        if (ligne.Lire(plat::kRegEtatLigne) & plat::kLsrOctetRecu) {
            octet = ligne.Lire(plat::kRegDonnees);
        } else {
            ::poll(nullptr, 0, 10);
        }
    }
    EXPECT_EQ(octet, 0x43) << "a byte from before the open came first";
    plat::FermerLigneSerie(ligne);
}

// The input flush before a boot keeps what was just written: the blank that took control of
// the DAI reaches it even when the flush comes right after it.
TEST_F(LigneSurPty, ViderGardeLOctetQuiPart) {
    ligne.Ecrire(plat::kRegDonnees, 0x20);
    ligne.Vider();
    EXPECT_EQ(pty.Lire(2000), (std::vector<uint8_t>{0x20}));
}

// The path is tried again only once the interval has passed since the loss, even when the device
// is back at once, and again only an interval after an attempt that failed.
TEST(LigneSerie, PasDeReouvertureAvantLIntervalle) {
    namespace fs = std::filesystem;
    const fs::path dossier = essai::CreerDossierTemporaire("ligne_intervalle");
    const std::string lien = (dossier / "dai").string();
    auto pty = std::make_unique<essai::Pty>();
    fs::create_symlink(pty->nom, lien);
    plat::LigneSerie ligne;
    ASSERT_EQ(plat::OuvrirLigneSerie(ligne, lien), "");
    ligne.surEvenement = [](plat::LigneSerie&, plat::EvenementLigne) {};
    const auto perdre = [&](bool revenir) {
        pty.reset();
        fs::remove(lien);
        for (int i = 0; i < 100 && !ligne.perdue; ++i)
            ligne.Lire(plat::kRegEtatLigne);
        if (revenir) {
            pty = std::make_unique<essai::Pty>();
            fs::create_symlink(pty->nom, lien);
        }
    };
    const double i = plat::kIntervalleReprise;

    perdre(true);  // back before the first servicing pass
    ASSERT_TRUE(ligne.perdue);
    for (const double t : {100.0, 100.0 + i * 0.98}) {
        ligne.Entretenir(t);
        EXPECT_TRUE(ligne.perdue) << "reopened at " << t;
    }
    ligne.Entretenir(100.0 + i);
    EXPECT_FALSE(ligne.perdue) << "not reopened once the interval had passed";

    perdre(false);  // still out at the first attempt
    ligne.Entretenir(200.0);
    ligne.Entretenir(200.0 + i);
    ASSERT_TRUE(ligne.perdue);
    pty = std::make_unique<essai::Pty>();
    fs::create_symlink(pty->nom, lien);
    ligne.Entretenir(200.0 + i * 1.8);
    EXPECT_TRUE(ligne.perdue) << "tried again sooner than an interval after a failed attempt";
    ligne.Entretenir(200.0 + 2 * i);
    EXPECT_FALSE(ligne.perdue);
    EXPECT_EQ(ligne.reprises, 2u);
    plat::FermerLigneSerie(ligne);
    fs::remove_all(dossier);
}

// A pty has no low-latency knob: the refusal is silent and the line works as before.
TEST_F(LigneSurPty, LaBasseLatenceRefuseeParUnPtyNEstPasUneErreur) {
    EXPECT_FALSE(ligne.latence.modifiee);
    plat::LatenceUsb l;
    EXPECT_FALSE(plat::AbaisserLatence(ligne.fd, l));
    plat::RendreLatence(ligne.fd, l);
    EXPECT_FALSE(plat::AbaisserLatence(-1, l));
}

TEST(LigneSerie, RendSesReglagesAuPeripherique) {
    essai::Pty pty;
    const int fd = ::open(pty.nom.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios avant{};
    ::tcgetattr(fd, &avant);
    plat::LigneSerie ligne;
    ASSERT_EQ(plat::OuvrirLigneSerie(ligne, pty.nom), "");
    termios pendant{};
    ::tcgetattr(fd, &pendant);
    EXPECT_EQ(pendant.c_lflag & ICANON, 0u) << "raw while in use";
    EXPECT_EQ(cfgetospeed(&pendant), B9600);
    EXPECT_EQ(pendant.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS | CLOCAL), static_cast<tcflag_t>(CS8 | CLOCAL));
    plat::FermerLigneSerie(ligne);
    termios apres{};
    ::tcgetattr(fd, &apres);
    EXPECT_EQ(apres.c_lflag, avant.c_lflag);
    EXPECT_EQ(apres.c_iflag, avant.c_iflag);
    EXPECT_EQ(apres.c_cflag, avant.c_cflag);
    EXPECT_EQ(cfgetospeed(&apres), cfgetospeed(&avant));
    plat::FermerLigneSerie(ligne);  // twice is harmless
    ::close(fd);
}

TEST(LigneSerie, RefusCeQuiNestPasUnPortSerie) {
    const auto dossier = std::filesystem::temp_directory_path() / ("ligne_serie_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dossier);
    const std::string fichier = (dossier / "fichier").string();
    std::ofstream(fichier) << "x";
    plat::LigneSerie ligne;
    EXPECT_TRUE(Contient(plat::OuvrirLigneSerie(ligne, fichier), fichier + " n'est pas un port série."));
    const std::string absent = (dossier / "absent").string();
    const std::string message = plat::OuvrirLigneSerie(ligne, absent);
    EXPECT_TRUE(Contient(message, "Impossible d'ouvrir le port série " + absent + " : ")) << message;
    EXPECT_LT(ligne.fd, 0);
    std::filesystem::remove_all(dossier);
}

TEST(LigneSerie, UnRefusDePermissionDitCommentObtenirLeDroit) {
    const std::string message = plat::MessageOuverture("/dev/ttyUSB0", plat::EtapeOuverture::Ouverture, EACCES);
    EXPECT_TRUE(Contient(message, "/dev/ttyUSB0")) << message;
    EXPECT_TRUE(Contient(message, "groupe dialout")) << message;
    EXPECT_FALSE(Contient(plat::MessageOuverture("/dev/x", plat::EtapeOuverture::Ouverture, ENOENT), "dialout"));
}

}  // namespace

#include "platform/ligne_serie.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/cp437.h"
#include "platform/runtime.h"
#include "tests/platform/pty_test.h"

namespace {

bool Contient(const std::string& texte, const std::string& utf8) { return texte.find(plat::Cp437(utf8)) != std::string::npos; }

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
    for (uint8_t o : {0x00, 0x1B, 0xFF}) ligne.Ecrire(plat::kRegDonnees, o);
    EXPECT_EQ(pty.Lire(), (std::vector<uint8_t>{0x00, 0x1B, 0xFF})) << "raw: no translation of any byte";
}

TEST_F(LigneSurPty, UnSecondProgrammeEstRefuse) {
    plat::LigneSerie autre;
    EXPECT_TRUE(Contient(plat::OuvrirLigneSerie(autre, pty.nom), "est utilisé par un autre programme"));
    EXPECT_LT(autre.fd, 0);
}

TEST_F(LigneSurPty, PairDisparuTermineLeProgrammeAvecUnMessage) {
    pty.Fermer();
    try {
        for (int i = 0; i < 100; ++i) ligne.Lire(plat::kRegEtatLigne);
        FAIL() << "the lost line went unnoticed";
    } catch (const plat::FinProgramme& fin) {
        EXPECT_EQ(fin.code, 1);
        EXPECT_TRUE(Contient(fin.message, "Liaison série perdue sur " + pty.nom)) << fin.message;
    }
}

// With a loss handler the run goes on: the dead device is closed before the handler runs, the
// line is a pulled cable while it is out, and the device reopened under the same name has the
// program's modem lines back.
TEST(LigneSerie, UnePerteAppelleSonGestionnaireQuiRouvreLeMemeChemin) {
    namespace fs = std::filesystem;
    const fs::path dossier = fs::temp_directory_path() / ("ligne_reprise_" + std::to_string(::getpid()));
    fs::create_directories(dossier);
    const std::string lien = (dossier / "dai").string();
    auto pty = std::make_unique<essai::Pty>();
    fs::create_symlink(pty->nom, lien);
    plat::LigneSerie ligne;
    ASSERT_EQ(plat::OuvrirLigneSerie(ligne, lien), "");
    ligne.Ecrire(plat::kRegModem, 3);

    std::unique_ptr<essai::Pty> retour;
    std::string vu;
    ligne.surPerte = [&](plat::LigneSerie& l, const std::string& message) {
        vu = message;
        EXPECT_LT(l.fd, 0);
        EXPECT_EQ(l.Lire(plat::kRegEtatLigne), plat::kLsrEmetteurVide) << "nothing received, room to send";
        l.Ecrire(plat::kRegDonnees, 0x41);  // into the pulled cable: dropped
        EXPECT_NE(plat::RouvrirLigneSerie(l), "") << "the old device is gone";
        retour = std::make_unique<essai::Pty>();
        fs::remove(lien);
        fs::create_symlink(retour->nom, lien);
        EXPECT_EQ(plat::RouvrirLigneSerie(l), "");
    };
    pty.reset();
    for (int i = 0; i < 100 && ligne.reprises == 0; ++i) ligne.Lire(plat::kRegEtatLigne);
    EXPECT_EQ(ligne.reprises, 1u);
    EXPECT_TRUE(Contient(vu, "Liaison série perdue sur " + lien)) << vu;
    ASSERT_TRUE(retour);
    EXPECT_EQ(ligne.Lire(plat::kRegModem), 3);
    ligne.Ecrire(plat::kRegDonnees, 0x42);
    EXPECT_EQ(retour->Lire(), (std::vector<uint8_t>{0x42}));
    plat::FermerLigneSerie(ligne);
    fs::remove_all(dossier);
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

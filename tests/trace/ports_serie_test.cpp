#include "platform/ports_serie.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A /dev of our own: devices are links to real character devices (/dev/null is one but no
// terminal; a pseudo-terminal is a terminal, as a built-in port that is really there).
struct FauxDev : ::testing::Test {
    // One per process: ctest runs the tests of this suite side by side, and each empties its own.
    fs::path racine = fs::path(::testing::TempDir()) / ("faux_dev-" + std::to_string(::getpid()));
    int maitre = -1;

    void SetUp() override {
        fs::remove_all(racine);
        fs::create_directories(racine / "serial" / "by-id");
        maitre = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(maitre, 0);
        ASSERT_EQ(::grantpt(maitre), 0);
        ASSERT_EQ(::unlockpt(maitre), 0);
    }
    void TearDown() override {
        if (maitre >= 0) ::close(maitre);
        fs::remove_all(racine);
    }
    void Lien(const fs::path& nom, const fs::path& cible) { fs::create_symlink(cible, racine / nom); }
    std::string Liste() {
        std::ostringstream s;
        plat::ListerPortsSerie(s, racine.string());
        return s.str();
    }
};

TEST_F(FauxDev, NomsStablesPuisPeripheriquesQuiRepondent) {
    Lien("serial/by-id/usb-FTDI_FT232R-if00-port0", "../../ttyUSB1");
    Lien("serial/by-id/usb-ancien-if00", "../../ttyUSB7");  // its device is gone
    Lien("ttyUSB1", "/dev/null");
    Lien("ttyUSB10", "/dev/null");
    Lien("ttyUSB2", "/dev/null");
    std::ofstream(racine / "ttyUSB3") << "";  // not a device
    Lien("ttyACM0", "/dev/null");
    Lien("ttyS1", ::ptsname(maitre));
    Lien("ttyS0", "/dev/null");  // a node without a port behind it
    Lien("ttySAC", "/dev/null");
    Lien("tty1x", "/dev/null");

    const std::string r = racine.string();
    EXPECT_EQ(Liste(), r + "/serial/by-id/usb-FTDI_FT232R-if00-port0 -> " + r + "/ttyUSB1\n" +  //
                           r + "/ttyUSB2\n" + r + "/ttyUSB10\n" + r + "/ttyACM0\n" + r + "/ttyS1\n");
}

// What sysfs says of each adapter: the driver of the tty's device, and the USB device's maker,
// product and serial number found above it (the interface sits between them).
TEST_F(FauxDev, ChaquePortDitSonPiloteEtSonAdaptateur) {
    Lien("serial/by-id/usb-FTDI_FT232R-if00-port0", "../../ttyUSB0");
    Lien("ttyUSB0", "/dev/null");
    Lien("ttyACM0", "/dev/null");
    const fs::path sys = racine / "sys";
    const fs::path usb = sys / "devices" / "pci0000:00" / "usb1" / "1-2";
    fs::create_directories(usb / "1-2:1.0" / "ttyUSB0");
    fs::create_directories(sys / "bus" / "usb-serial" / "drivers" / "ftdi_sio");
    fs::create_directories(sys / "class" / "tty" / "ttyUSB0");
    fs::create_directories(sys / "class" / "tty" / "ttyACM0");  // a tty with no device behind it
    std::ofstream(usb / "idVendor") << "0403\n";
    std::ofstream(usb / "manufacturer") << "FTDI\n";
    std::ofstream(usb / "product") << "FT232R USB UART  \n";  // as some adapters pad it
    // The root hub above the adapter is a USB device too: only the nearest one is the adapter.
    std::ofstream(usb.parent_path() / "idVendor") << "1d6b\n";
    std::ofstream(usb.parent_path() / "manufacturer") << "Linux xhci-hcd\n";
    std::ofstream(usb / "serial") << "A50285BI\n";
    fs::create_symlink(usb / "1-2:1.0" / "ttyUSB0", sys / "class" / "tty" / "ttyUSB0" / "device");
    fs::create_symlink(sys / "bus" / "usb-serial" / "drivers" / "ftdi_sio", usb / "1-2:1.0" / "ttyUSB0" / "driver");

    std::ostringstream s;
    EXPECT_EQ(plat::ListerPortsSerie(s, racine.string(), sys.string()), 2);
    const std::string r = racine.string();
    EXPECT_EQ(s.str(), r + "/serial/by-id/usb-FTDI_FT232R-if00-port0 -> " + r +
                           "/ttyUSB0  (pilote ftdi_sio, FTDI, FT232R USB UART, n° de série A50285BI)\n" + r +
                           "/ttyACM0\n");
}

// Without --port: KESTRAN_PORT, else the default when it is there, else the one USB adapter.
TEST_F(FauxDev, LePortChoisiSansPort) {
    const std::string r = racine.string();
    struct Cas {
        const char* nom;
        std::vector<std::pair<std::string, std::string>> liens;
        const char* variable;
        std::string port;
        bool deduit;
        std::string avis;
    };
    const std::string pts = ::ptsname(maitre);
    const std::vector<Cas> cas = {
        {"la variable gagne", {{"ttyS1", pts}}, "/dev/ttyUSB4", "/dev/ttyUSB4", true, "KESTRAN_PORT choisit"},
        {"une variable vide ne compte pas", {{"ttyS1", pts}}, "", r + "/ttyS1", false, "est le port par d"},
        {"le port par défaut est là", {{"ttyS1", pts}, {"ttyUSB0", "/dev/null"}}, nullptr, r + "/ttyS1", false, ""},
        {"un port par défaut sans UART ne compte pas",
         {{"ttyS1", "/dev/null"}, {"ttyUSB0", "/dev/null"}},
         nullptr,
         r + "/ttyUSB0",
         true,
         "seul adaptateur USB-s"},
        {"le seul adaptateur, par son nom stable",
         {{"serial/by-id/usb-FTDI-if00", "../../ttyUSB3"}, {"ttyUSB3", "/dev/null"}},
         nullptr,
         r + "/serial/by-id/usb-FTDI-if00",
         true,
         "/ttyS1 est absent"},
        {"un modem USB compte", {{"ttyACM0", "/dev/null"}}, nullptr, r + "/ttyACM0", true, ""},
        {"deux adaptateurs : pas de choix",
         {{"ttyUSB0", "/dev/null"}, {"ttyACM0", "/dev/null"}},
         nullptr,
         r + "/ttyS1",
         false,
         ""},
        {"aucun adaptateur", {}, nullptr, r + "/ttyS1", false, ""},
    };
    for (const Cas& c : cas) {
        TearDown();
        SetUp();
        const std::string pty = ::ptsname(maitre);
        for (const auto& [nom, cible] : c.liens)
            Lien(nom, cible == pts ? pty : cible);
        const plat::ChoixPort choix = plat::ChoisirPort(r + "/ttyS1", c.variable, r);
        EXPECT_EQ(choix.port, c.port) << c.nom;
        EXPECT_EQ(choix.deduit, c.deduit) << c.nom;
        EXPECT_NE(choix.avis.find(choix.port), std::string::npos) << c.nom << ": " << choix.avis;
        EXPECT_NE(choix.avis.find(c.avis), std::string::npos) << c.nom << ": " << choix.avis;
    }
}

TEST_F(FauxDev, AucunPort) { EXPECT_EQ(Liste(), "Aucun port série trouvé (l'adaptateur USB est-il branché ?).\n"); }

}  // namespace

#include "platform/ports_serie.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

TEST_F(FauxDev, AucunPort) { EXPECT_EQ(Liste(), "Aucun port série trouvé (l'adaptateur USB est-il branché ?).\n"); }

}  // namespace

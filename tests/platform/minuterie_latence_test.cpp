// The adapter's latency timer read from a sysfs tree of the test's own, and the notice it gives.
#include "platform/minuterie_latence.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/cp437.h"
#include "tests/platform/pty_test.h"

namespace {

namespace fs = std::filesystem;

struct SysFactice : ::testing::Test {
    fs::path racine = fs::temp_directory_path() / ("sys_latence_" + std::to_string(::getpid()));
    void TearDown() override { fs::remove_all(racine); }
    void Minuterie(const fs::path& dossier, const std::string& valeur) {
        fs::create_directories(racine / dossier);
        std::ofstream(racine / dossier / "latency_timer") << valeur << "\n";
    }
    std::string Texte(const std::vector<std::string>& lignes) {
        std::string t;
        for (const std::string& l : lignes)
            t += l + "\n";
        return t;
    }
};

// 16 (the factory setting) gives the notice with the cause and both fixes; 1 gives none; the
// timer is found beside the tty or through the usb-serial bus.
TEST_F(SysFactice, SeizeMillisecondesDonnentLAvisAvecSesDeuxRemedesUnAucun) {
    Minuterie("class/tty/ttyUSB0/device", "16");
    Minuterie("bus/usb-serial/devices/ttyUSB1", "1");
    EXPECT_EQ(plat::LireMinuterieLatence("/dev/ttyUSB0", racine.string()), 16);
    EXPECT_EQ(plat::LireMinuterieLatence("/dev/ttyUSB1", racine.string()), 1);
    EXPECT_EQ(plat::LireMinuterieLatence("/dev/ttyUSB2", racine.string()), -1);

    const std::string avis = Texte(plat::AvisMinuterieLatence("/dev/ttyUSB0", 16));
    EXPECT_NE(avis.find(plat::Cp437("jusqu'à 16 ms")), std::string::npos) << avis;
    EXPECT_NE(avis.find("echo 1 > /sys/bus/usb-serial/devices/ttyUSB0/latency_timer"), std::string::npos) << avis;
    EXPECT_NE(avis.find("SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", ATTR{latency_timer}=\"1\""),
              std::string::npos)
        << avis;
    for (int ms : {-1, 0, 1, 2})
        EXPECT_TRUE(plat::AvisMinuterieLatence("/dev/ttyUSB1", ms).empty()) << ms;
}

TEST_F(SysFactice, UnPtyNAPasDeMinuterie) {
    essai::Pty pty;
    EXPECT_EQ(plat::LireMinuterieLatence(pty.nom), -1);
    EXPECT_EQ(plat::LireMinuterieLatence(pty.nom, racine.string()), -1);
}

}  // namespace

// What --list-ports says of an adapter: the facts in one order, and those that a Windows device
// instance ID carries (USB ids, the serial number when the adapter has one).
#include <gtest/gtest.h>

#include "platform/ports_serie.h"

namespace {

TEST(FaitsAdaptateur, LInstanceWindowsDonneLesIdsUsbEtLeNumeroDeSerieQuandIlEnAUn) {
    struct Cas {
        const char* instance;
        const char* usb;
        const char* serie;
    } cas[] = {
        {"USB\\VID_0403&PID_6001\\A50285BI", "0403:6001", "A50285BI"},
        {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", "0403:6001", "A50285BIA"},
        {"USB\\VID_1A86&PID_7523\\5&2A3B4C5D&0&2", "1a86:7523", ""},  // made up by Windows
        {"USB\\VID_10C4&PID_EA60", "10c4:ea60", ""},
        {"ACPI\\PNP0501\\1", "", ""},  // a built-in UART
        {"USB\\VID_04G3&PID_6001\\X", "", ""},
        {"USB\\VID_04", "", ""},
    };
    for (const Cas& c : cas) {
        const plat::FaitsAdaptateur f = plat::FaitsInstanceWindows(c.instance);
        EXPECT_EQ(f.usb, c.usb) << c.instance;
        EXPECT_EQ(f.serie, c.serie) << c.instance;
    }
}

TEST(FaitsAdaptateur, LeTexteDitCeQuiEstConnuDansLOrdreEtTaitLeReste) {
    plat::FaitsAdaptateur f{"FTDIBUS", "FTDI", "USB Serial Port (COM5)", "0403:6001", "A50285BIA"};
    EXPECT_EQ(plat::TexteAdaptateur(f),
              "pilote FTDIBUS, FTDI, USB Serial Port (COM5), USB 0403:6001, n° de série A50285BIA");
    f.fabricant.clear();
    f.usb.clear();
    EXPECT_EQ(plat::TexteAdaptateur(f), "pilote FTDIBUS, USB Serial Port (COM5), n° de série A50285BIA");
    EXPECT_EQ(plat::TexteAdaptateur({}), "");
    EXPECT_EQ(plat::TexteAdaptateur({"", "", "", "", "X1"}), "n° de série X1");
}

}  // namespace

/*
 * Checks that NomDOS pads a number with leading zeros to five digits.
 */
#include <gtest/gtest.h>

#include "host/fileservice/acces_fic.h"

namespace {

TEST(NomDOS, CinqChiffres) {
    EXPECT_EQ(fic::NomDOS(7), "00007");
    EXPECT_EQ(fic::NomDOS(42), "00042");
    EXPECT_EQ(fic::NomDOS(123), "00123");
    EXPECT_EQ(fic::NomDOS(12345), "12345");
}

}  // namespace

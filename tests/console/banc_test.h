// What the console tests share: fresh doubles in the platform, and a temporary working folder
// (kestran works in the current directory) given back in TearDown.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/link/primitives.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/commun/fichiers.h"

namespace essai {

struct Banc : ::testing::Test {
    plat::Doubles* d = nullptr;
    void SetUp() override {
        d = &plat::InstallerDoubles();
        dai::InitialiserPorts();
    }
};

}  // namespace essai

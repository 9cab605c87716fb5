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

namespace essai {

struct Banc : ::testing::Test {
    plat::Doubles* d = nullptr;
    void SetUp() override {
        d = &plat::InstallerDoubles();
        dai::InitialiserPorts();
    }
};

inline std::vector<uint8_t> LireFichier(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
inline void EcrireFichier(const std::filesystem::path& p, const std::vector<uint8_t>& octets) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
}

}  // namespace essai

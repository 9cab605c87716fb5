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

namespace essai {

struct Banc : ::testing::Test {
    plat::Doubles* d = nullptr;
    void SetUp() override {
        d = &plat::InstallerDoubles();
        dai::InitialiserPorts();
    }
};

struct DossierTemporaire {
    std::filesystem::path ancien = std::filesystem::current_path();
    std::filesystem::path chemin;
    DossierTemporaire() {
        static int compteur = 0;
        chemin = std::filesystem::temp_directory_path() /
                 ("kestran_" + std::to_string(::getpid()) + "_" + std::to_string(++compteur));
        std::filesystem::create_directories(chemin);
        std::filesystem::current_path(chemin);
    }
    ~DossierTemporaire() {
        std::filesystem::current_path(ancien);
        std::filesystem::remove_all(chemin);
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

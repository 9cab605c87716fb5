// What the fuzz targets share: a private working directory (the programs work in the current
// one), whole-file reads and writes, and a failure that names the broken property.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz {

using Octets = std::vector<uint8_t>;

// Called once per process, before the first input. The folder goes at the process's normal end
// (an append far out can leave a catalogue of megabytes in it); a crash leaves it to look at.
inline void EntrerDossierPrive() {
    static char modele[] = "/tmp/kestran-fuzzXXXXXX";
    if (::mkdtemp(modele) == nullptr || ::chdir(modele) != 0) std::abort();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(modele, ec);
    });
}

// In one read: a catalogue an append has taken out to megabytes must not cost a call per byte.
inline Octets Lire(const std::string& nom) {
    std::ifstream in(nom, std::ios::binary | std::ios::ate);
    if (!in) return {};
    Octets octets(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
    octets.resize(static_cast<size_t>(in.gcount()));
    return octets;
}

inline void Ecrire(const std::string& nom, const Octets& octets) {
    std::ofstream out(nom, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
}

[[noreturn]] inline void Echec(const std::string& propriete) {
    std::fprintf(stderr, "propriété violée : %s\n", propriete.c_str());
    std::abort();
}

}  // namespace fuzz

// What the fuzz targets share: a private working directory (the programs work in the current
// one), whole-file reads and writes, and a failure that names the broken property.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz {

using Octets = std::vector<uint8_t>;

// Called once per process, before the first input.
inline void EntrerDossierPrive() {
    char modele[] = "/tmp/kestran-fuzzXXXXXX";
    if (::mkdtemp(modele) == nullptr || ::chdir(modele) != 0) std::abort();
}

inline Octets Lire(const std::string& nom) {
    std::ifstream in(nom, std::ios::binary);
    return Octets(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

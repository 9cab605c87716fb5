/*
 * Builds DAI files in memory, moves whole files between memory and disk, and sets up the
 * surroundings of each test. FichierDAI joins the blocks made by Bloc, and Ecrire puts the result
 * in the current folder.
 */
#include "fabrique.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/runtime.h"
#include "store/format_dai.h"

namespace depot::test {

// The data must not exceed 65535 bytes, the most that two length bytes can state. 300 bytes give
// 0x01 0x2C, and a block takes four bytes more than its data.
Octets Bloc(const std::string& donnees) {
    const auto n = static_cast<uint16_t>(donnees.size());
    Octets b{static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)};
    b.push_back(ChecksumDAI(b));
    const Octets d(donnees.begin(), donnees.end());
    b.insert(b.end(), d.begin(), d.end());
    b.push_back(ChecksumDAI(d));
    return b;
}

Octets FichierDAI(uint8_t type, const std::vector<std::string>& blocs) {
    Octets f{type};
    for (const std::string& b : blocs) {
        const Octets o = Bloc(b);
        f.insert(f.end(), o.begin(), o.end());
    }
    return f;
}

FichierAImporter F(const std::string& chemin, std::optional<std::string> nom, std::optional<int16_t> type) {
    return {chemin, std::move(nom), type};
}

void Ecrire(const std::string& nom, const Octets& octets) {
    // The stream is a temporary: it is flushed and closed when the statement ends, so the file can
    // be read on return.
    std::ofstream(nom, std::ios::binary)
        .write(reinterpret_cast<const char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
}

std::optional<Octets> Lire(const std::string& nom) {
    std::ifstream in(nom, std::ios::binary);
    if (!in) return std::nullopt;
    return Octets(std::istreambuf_iterator<char>(in), {});
}

void DossierTemporaire::SetUp() {
    dossier.emplace("depot");
    plat::ReinitialiserPlateforme();
    horloge.emplace();
}

void DossierTemporaire::TearDown() {
    // The clock goes before the folder, the reverse of SetUp.
    horloge.reset();
    dossier.reset();
}

}  // namespace depot::test

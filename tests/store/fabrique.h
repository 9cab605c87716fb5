// DAI files built byte by byte for the tests, and a fresh current folder for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "store/arguments.h"
#include "store/horloge_depot.h"
#include "tests/commun/dossier_temporaire.h"

namespace depot::test {

using Octets = std::vector<uint8_t>;

// One block: length high, low, their checksum, the data, its checksum.
Octets Bloc(const std::string& donnees);
// The type byte, then the blocks (the first is the leading block, the DAI name).
Octets FichierDAI(uint8_t type, const std::vector<std::string>& blocs);

// One file for Importer, with its --name and --type when given.
FichierAImporter F(const std::string& chemin, std::optional<std::string> nom = {}, std::optional<int16_t> type = {});

void Ecrire(const std::string& nom, const Octets& octets);
std::optional<Octets> Lire(const std::string& nom);  // nullopt when missing

// What one of tombril's modes returned and printed.
struct Sortie {
    int code;
    std::string out, err;
};

template <typename F>
Sortie Lancer(F mode) {
    std::ostringstream out, err;
    const int code = mode(out, err);
    return {code, out.str(), err.str()};
}

// Each test runs in its own empty temporary folder, with the platform reset.
class DossierTemporaire : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::optional<essai::DossierTemporaire> dossier;
    std::optional<HorlogeEnPlace> horloge;
};

}  // namespace depot::test

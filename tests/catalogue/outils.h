// Shared by the catalogue and maintenance tests: a fresh working directory per test (the programs
// use the current directory), the platform doubles, and small builders of catalogue files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/toc.h"
#include "platform/doubles/doubles.h"
#include "platform/runtime.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/commun/fichiers.h"

namespace essai {

using Octets = std::vector<uint8_t>;

inline void Ajouter(Octets& o, const auto& enreg) {
    const auto image = cat::Encoder(enreg);
    o.insert(o.end(), image.begin(), image.end());
}

inline cat::EnregTOC Entree(int16_t type, int16_t index, const std::string& nom) {
    cat::EnregTOC e;
    e.TypF = type;
    e.Index = index;
    e.LgNom = static_cast<int16_t>(nom.size());
    e.NomFichier = cat::NomSur60(nom);
    return e;
}

inline cat::EnteteTOC Entete() {
    const Octets o = LireFichier(cat::kFichierTOC);
    return o.size() >= 70 ? cat::DecoderEntete(o.data()) : cat::EnteteTOC{};
}

inline cat::EnregTOC EntreeLue(int n) {
    const Octets o = LireFichier(cat::kFichierTOC);
    return cat::DecoderEnreg(o.data() + (n - 1) * 70);
}

// The header's five integers, for comparing with the tables of expected values.
inline std::vector<int> Champs(const cat::EnteteTOC& h) {
    return {cat::IndexLibreDe(h), h.PtrDeb, h.PtrFin, h.PtrCour, h.NbFic};
}

// The shown page as text.
inline std::string Ecran() { return plat::VersTexte(plat::P().ecran, plat::P().ecran.page); }

// Each test in its own empty directory, with fresh doubles and the catalogue helpers.
class EssaiCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        dossier_.emplace("cat-essai");
        doubles_ = &plat::InstallerDoubles();
    }
    void TearDown() override { dossier_.reset(); }
    // Appends entries named A, B, C... of type 1 (index 10, 11, ...) to a blank catalogue.
    void Catalogue(int nombre) {
        ASSERT_TRUE(cat::CreerTOCVierge());
        for (int k = 0; k < nombre; ++k) {
            cat::EnregTOC e = Entree(1, static_cast<int16_t>(10 + k), std::string(1, static_cast<char>('A' + k % 26)));
            ASSERT_TRUE(cat::AjouterEnreg(e));
        }
    }
    void Curseur(int16_t n) {
        Octets o = LireFichier(cat::kFichierTOC);
        o[6] = static_cast<uint8_t>(n & 0xFF);
        o[7] = static_cast<uint8_t>((n >> 8) & 0xFF);
        EcrireFichier(cat::kFichierTOC, o);
    }
    plat::Doubles* doubles_ = nullptr;
    std::optional<essai::DossierTemporaire> dossier_;
};

}  // namespace essai

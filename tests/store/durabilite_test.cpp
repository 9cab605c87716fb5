// A disk that takes the bytes but fails to make them durable: the export of a file or of a
// recording, and the rebuild's folder flush after it kept TOC.bak. Each is reported, and what it
// was writing does not stay behind as if it were whole.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "catalogue/toc.h"
#include "fabrique.h"
#include "platform/fichier.h"
#include "store/depot.h"

namespace depot::test {
namespace {

// The name whose flush fails ("." for the folder), and which of its flushes (from 1).
std::string gNom;
int gRang = 0;
int FauteSynchro(const std::string& nom) { return nom == gNom && --gRang == 0 ? EIO : 0; }

struct Sortie {
    int code;
    std::string out, err;
};

class Durabilite : public DossierTemporaire {
protected:
    void SetUp() override {
        DossierTemporaire::SetUp();
        Ecrire("alpha", FichierDAI('1', {"ALPHA", "aaaa", "bbbb"}));
        std::ostringstream out, err;
        ASSERT_EQ(Importer({F("alpha")}, out, err), 0) << err.str();
    }
    void TearDown() override {
        plat::PoserFauteSynchro(nullptr);
        DossierTemporaire::TearDown();
    }
    static Sortie AvecFaute(const std::string& nom, int rang,
                            const std::function<int(std::ostream&, std::ostream&)>& f) {
        gNom = nom;
        gRang = rang;
        plat::PoserFauteSynchro(FauteSynchro);
        std::ostringstream out, err;
        const int code = f(out, err);
        plat::PoserFauteSynchro(nullptr);
        return {code, out.str(), err.str()};
    }
};

TEST_F(Durabilite, ExportDontLaSynchronisationEchoueEstRetire) {
    for (bool wav : {false, true}) {
        SCOPED_TRACE(wav ? "recording" : "copy");
        const std::string sortie = wav ? "x.wav" : "x.dai";
        OptionsExport options;
        options.wav = wav;
        const Sortie s = AvecFaute(
            sortie, 1, [&](std::ostream& o, std::ostream& e) { return Exporter("ALPHA", sortie, options, o, e); });
        EXPECT_EQ(s.code, 1);
        EXPECT_NE(s.err.find("Export impossible : " + sortie + " : erreur d'entrée-sortie"), std::string::npos)
            << s.err;
        EXPECT_EQ(s.out, "");
        EXPECT_FALSE(std::filesystem::exists(sortie));
    }
}

TEST_F(Durabilite, RebuildDontLeDossierNeSeSynchronisePasApresTOCbak) {
    const Octets toc = *Lire("TOC");
    const Sortie s = AvecFaute(".", 1, [](std::ostream& o, std::ostream& e) { return Reconstruire(o, e); });
    EXPECT_EQ(s.code, 1);
    EXPECT_NE(s.err.find("Reconstruction impossible : Erreur sur le fichier TOC.bak : erreur d'entrée-sortie"),
              std::string::npos)
        << s.err;
    EXPECT_EQ(*Lire("TOC"), toc);
    for (const auto& f : std::filesystem::directory_iterator("."))
        EXPECT_NE(f.path().filename().string().rfind(".tombril-", 0), 0u) << f.path() << " left behind";
    EXPECT_FALSE(std::filesystem::exists("TOC.bak.tmp"));
}

}  // namespace
}  // namespace depot::test

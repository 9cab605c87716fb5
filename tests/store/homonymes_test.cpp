// The same-name rule of the DAI's SAVE, as the store applies it: which earlier entries are kept
// under a derived name, and the order of the writes that does it with the append.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>

#include "catalogue/noyau.h"
#include "fabrique.h"
#include "platform/fichier.h"
#include "store/controle_liste.h"
#include "store/depot.h"
#include "store/importer.h"

namespace depot::test {
namespace {

// A file as the DAI saves it: its name block holds the whole name.
BilanImport Sauver(const std::string& nom, uint8_t type = '1', bool garder = true) {
    OptionsImport o;
    o.nomOctets = nom;
    o.garderHomonymes = garder;
    return ImporterOctets(FichierDAI(type, {nom, "AB", "DONNEES"}), o);
}

struct Vue {
    std::string nom;  // the first LgNom characters of the field
    int16_t type;
    int16_t index;
};
std::vector<Vue> Liste() {
    cat::ListeTOC liste;
    EXPECT_TRUE(cat::LireListe(liste).Bon());
    std::vector<Vue> r;
    for (const cat::EntreeListe& e : liste.entrees) {
        const size_t n = std::min<size_t>(static_cast<size_t>(e.enreg.LgNom), cat::kLongueurNom);
        r.push_back({std::string(e.enreg.NomFichier.data(), n), e.enreg.TypF, e.enreg.Index});
    }
    return r;
}
std::vector<std::string> Noms() {
    std::vector<std::string> r;
    for (const Vue& v : Liste())
        r.push_back(v.nom);
    return r;
}

void Vider() {
    for (const auto& f : std::filesystem::directory_iterator("."))
        std::filesystem::remove_all(f.path());
}

using Homonymes = DossierTemporaire;

TEST_F(Homonymes, SeulsLesNomsEntiersDeMemeTypeSontRenommes) {
    const std::string x60(60, 'X');
    struct Cas {
        const char* nom;
        std::vector<std::pair<std::string, uint8_t>> avant;
        std::string sauve;
        std::vector<std::string> attendus;
    } cas[] = {
        {"même nom", {{"MEM", '1'}}, "MEM", {"2~MEM", "MEM"}},
        {"numéro de la version gardée", {{"A", '1'}, {"MEM", '1'}}, "MEM", {"A", "3~MEM", "MEM"}},
        {"autre type", {{"MEM", '0'}}, "MEM", {"MEM", "MEM"}},
        {"blanc final", {{"AB", '1'}}, "AB ", {"AB", "AB "}},
        {"sans le blanc final", {{"AB ", '1'}}, "AB", {"AB ", "AB"}},
        {"début du nom", {{"MEMOIRE", '1'}}, "MEM", {"MEMOIRE", "MEM"}},
        {"au-delà de 60, autre fin", {{x60 + "A", '1'}}, x60 + "B", {x60, x60}},
        {"au-delà de 60, même nom", {{x60 + "AB", '1'}}, x60 + "AB", {"2~" + x60.substr(2), x60}},
        {"nom dérivé coupé à 60", {{x60, '1'}}, x60, {"2~" + x60.substr(2), x60}},
        {"nom de l'utilisateur", {{"X", '1'}, {"2~X", '1'}}, "X", {"2~~X", "2~X", "X"}},
    };
    for (const Cas& c : cas) {
        Vider();
        for (const auto& [nom, type] : c.avant)
            ASSERT_EQ(Sauver(nom, type, false).issue, Issue::Importe) << c.nom;
        const BilanImport b = Sauver(c.sauve);
        ASSERT_EQ(b.issue, Issue::Importe) << c.nom << " : " << b.raison;
        EXPECT_EQ(Noms(), c.attendus) << c.nom;
        for (const std::string& g : b.gardes)
            EXPECT_NE(std::find(c.attendus.begin(), c.attendus.end(), g), c.attendus.end()) << c.nom << " : " << g;
        cat::ListeTOC liste;
        ASSERT_TRUE(cat::LireListe(liste).Bon());
        // The whole length: a derived name's own, a long name's beyond 60.
        EXPECT_EQ(liste.entrees.back().enreg.LgNom, static_cast<int16_t>(c.sauve.size())) << c.nom;
    }
}

int gAcceptees = 0;
int FauteApresK(const plat::Fichier& f, int64_t position, size_t) {
    if (f.nom != cat::kFichierTOC || position < 0) return 0;
    return gAcceptees-- > 0 ? 0 : EIO;
}
int FauteSynchroTOC(const std::string& nom) { return nom == cat::kFichierTOC ? ENOSPC : 0; }

class HomonymesDisque : public DossierTemporaire {
protected:
    void TearDown() override {
        plat::PoserFauteEcriture(nullptr);
        plat::PoserFauteSynchro(nullptr);
        DossierTemporaire::TearDown();
    }
};

// A disk that takes k writes of TOC and refuses every later one, its rollback's too, stands for
// the program killed at each write: the new entry is never in the list beside an older one of its
// name.
TEST_F(HomonymesDisque, LaNouvelleEntreeNEstJamaisAuCatalogueSansLAncienneRenommee) {
    for (int k = 0; k <= 4; ++k) {
        Vider();
        ASSERT_EQ(Sauver("AUTRE").issue, Issue::Importe);
        ASSERT_EQ(Sauver("MEM").issue, Issue::Importe);
        gAcceptees = k;
        plat::PoserFauteEcriture(FauteApresK);
        Sauver("MEM");
        plat::PoserFauteEcriture(nullptr);
        const std::vector<std::string> noms = Noms();
        EXPECT_LE(std::count(noms.begin(), noms.end(), "MEM"), 1) << "k = " << k;
        cat::ListeTOC liste;
        std::vector<cat::EnregTOC> enregs;
        ASSERT_TRUE(cat::LireTout(liste, enregs).Bon());
        EXPECT_TRUE(ControlerListe(liste.entete, enregs).problemes.empty()) << "k = " << k;
    }
}

// The flush fails after the writes: the entry is there and served, and the page must say so.
TEST_F(HomonymesDisque, UnFlushEnEchecDitQueLEntreeEstEcrite) {
    ASSERT_EQ(Sauver("MEM").issue, Issue::Importe);
    plat::PoserFauteSynchro(FauteSynchroTOC);
    const BilanImport b = Sauver("MEM");
    plat::PoserFauteSynchro(nullptr);
    EXPECT_EQ(b.issue, Issue::Arret);
    EXPECT_TRUE(b.ecrit);
    EXPECT_EQ(b.enreg, 3);
    EXPECT_EQ(b.gardes, std::vector<std::string>{"2~MEM"});
    EXPECT_NE(b.raison.find("tombril verify"), std::string::npos) << b.raison;
    EXPECT_EQ(Noms(), (std::vector<std::string>{"2~MEM", "MEM"}));
}

TEST_F(Homonymes, VerifyNommeDeuxEntreesDeMemeNomEtDeMemeType) {
    const std::string x60(60, 'X');
    struct Cas {
        const char* nom;
        std::vector<std::pair<std::string, uint8_t>> entrees;
        bool doublon;
    } cas[] = {
        {"même nom, même type", {{"MEM", '1'}, {"A", '1'}, {"MEM", '1'}}, true},
        {"autre type", {{"MEM", '1'}, {"MEM", '0'}}, false},
        {"blanc final", {{"AB", '1'}, {"AB ", '1'}}, false},
        {"au-delà de 60, autre fin", {{x60 + "A", '1'}, {x60 + "B", '1'}}, false},
        {"au-delà de 60, même nom", {{x60 + "A", '1'}, {x60 + "A", '1'}}, true},
    };
    for (const Cas& c : cas) {
        Vider();
        for (const auto& [nom, type] : c.entrees)
            ASSERT_EQ(Sauver(nom, type, false).issue, Issue::Importe) << c.nom;
        std::ostringstream out, err;
        const int code = Verifier(out, err);
        EXPECT_EQ(code, c.doublon ? 1 : 0) << c.nom << "\n" << out.str();
        const bool dit = out.str().find("ont le même nom et le même type") != std::string::npos;
        EXPECT_EQ(dit, c.doublon) << c.nom << "\n" << out.str();
        if (!c.doublon) continue;
        EXPECT_NE(out.str().find("enregistrement 2 ("), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("Pour un nom en double : "), std::string::npos) << out.str();
        // The rebuild would keep both: it is no advice here.
        EXPECT_EQ(out.str().find("rebuild"), std::string::npos) << out.str();
    }
}

// Each pair once, in the order of the list, whatever the order of the names.
TEST_F(Homonymes, VerifyNommeLesDoublonsDansLOrdreDeLaListe) {
    for (const char* nom : {"ZED", "ABC", "ZED", "ABC"})
        ASSERT_EQ(Sauver(nom, '1', false).issue, Issue::Importe) << nom;
    std::ostringstream out, err;
    EXPECT_EQ(Verifier(out, err), 1);
    const std::string o = out.str();
    const size_t zed = o.find("enregistrement 2 ("), abc = o.find("enregistrement 3 (");
    ASSERT_NE(zed, std::string::npos) << o;
    ASSERT_NE(abc, std::string::npos) << o;
    EXPECT_LT(zed, abc) << o;
    EXPECT_NE(o.find("et enregistrement 4 ont le même nom"), std::string::npos) << o;
    EXPECT_NE(o.find("et enregistrement 5 ont le même nom"), std::string::npos) << o;
}

}  // namespace
}  // namespace depot::test

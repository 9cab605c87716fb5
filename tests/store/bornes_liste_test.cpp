// The edges of the store's checks: the block count of an imported file, the name length verify
// takes, where list says a broken list breaks, a TOC that the system cannot read, and a list that
// ends early.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fabrique.h"
#include "store/depot.h"

namespace depot::test {
namespace {

Sortie Liste() {
    return Lancer([](auto& o, auto& e) { return Lister(false, o, e); });
}

// Records 2, 3 and 4 (ALPHA, BETA, GAMMA) in data files 00001 to 00003.
class Bornes : public DossierTemporaire {
protected:
    void SetUp() override {
        DossierTemporaire::SetUp();
        const char* noms[] = {"ALPHA", "BETA", "GAMMA"};
        std::vector<FichierAImporter> liste;
        for (const char* nom : noms) {
            Ecrire(nom, FichierDAI('1', {nom, "donnees"}));
            liste.push_back(F(nom));
        }
        std::ostringstream out, err;
        ASSERT_EQ(Importer(liste, out, err), 0) << err.str();
        toc = *Lire("TOC");
    }
    // A 16-bit field of record `enreg`, low byte first.
    void Poser(int enreg, int decalage, int valeur) {
        const size_t o = static_cast<size_t>((enreg - 1) * 70 + decalage);
        toc[o] = static_cast<uint8_t>(valeur & 0xFF);
        toc[o + 1] = static_cast<uint8_t>((valeur >> 8) & 0xFF);
        Ecrire("TOC", toc);
    }
    Octets toc;
};

TEST_F(Bornes, ImportAvertitDUnFichierQuiNAPasTroisBlocs) {
    const struct {
        const char* nom;
        std::vector<std::string> blocs;
        bool avertit;
    } cas[] = {
        {"deux", {"DEUX", "a"}, true},
        {"trois", {"TROIS", "a", "b"}, false},
        {"quatre", {"QUATRE", "a", "b", "c"}, true},
    };
    for (const auto& c : cas) {
        Ecrire(c.nom, FichierDAI('1', c.blocs));
        const Sortie s = Lancer([&](auto& o, auto& e) { return Importer({F(c.nom)}, o, e); });
        EXPECT_EQ(s.code, 0) << c.nom << "\n" << s.err;
        EXPECT_EQ(s.err.find("n'a pas les trois blocs d'un fichier de cassette") != std::string::npos, c.avertit)
            << c.nom << "\n"
            << s.err;
    }
}

TEST_F(Bornes, VerifyPrendUnNomDe255EtRefuse256) {
    for (const int lg : {255, 256}) {
        Poser(3, 8, lg);
        const Sortie s = Lancer([](auto& o, auto& e) { return Verifier(o, e); });
        EXPECT_EQ(s.code, lg == 255 ? 0 : 1) << lg << "\n" << s.out;
        EXPECT_EQ(s.out.find("LgNom") != std::string::npos, lg == 256) << s.out;
        if (lg == 256) {
            EXPECT_NE(s.out.find("enregistrement 3 : LgNom 256 hors de 0 à 255"), std::string::npos) << s.out;
        }
    }
}

// The entry that breaks is counted as the user counts them: the first is 1.
TEST_F(Bornes, ListeRompueNommeLEntreeOuElleCasse) {
    const struct {
        int enreg, decalage;  // the link set to record 40, past the end of the file
        const char* attendu;
    } cas[] = {
        {1, 2, "l'enregistrement 40 n'existe pas (entrée 1 sur 3)"},  // PtrDeb
        {3, 2, "l'enregistrement 40 n'existe pas (entrée 3 sur 3)"},  // BETA's PtrSuiv
    };
    const Octets bon = toc;
    for (const auto& c : cas) {
        toc = bon;
        Poser(c.enreg, c.decalage, 40);
        const Sortie s = Liste();
        EXPECT_EQ(s.code, 1);
        EXPECT_EQ(s.out, "");
        EXPECT_NE(s.err.find(std::string("catalogue endommagé : liste du catalogue rompue : ") + c.attendu),
                  std::string::npos)
            << s.err;
        EXPECT_EQ(*Lire("TOC"), toc);
    }
}

// A TOC the system refuses to read is no damaged catalogue: a rebuild would not mend it, and
// would replace a catalogue that may be whole.
TEST_F(Bornes, TOCQueLeSystemeNeLitPasNEstPasDitEndommage) {
    namespace fs = std::filesystem;
    fs::rename("TOC", "TOC.vrai");
    const struct {
        const char* nom;
        void (*poser)();
        const char* raison;
    } cas[] = {
#ifndef _WIN32  // a symbolic link there needs a privilege a user lacks
        {"boucle de liens", [] { fs::create_symlink("TOC", "TOC"); }, "trop de liens symboliques"},
#endif
        {"répertoire", [] { fs::create_directory("TOC"); }, "c'est un répertoire"},
    };
    for (const auto& c : cas) {
        c.poser();
        for (const Sortie& s : {Liste(), Lancer([](auto&o, auto&e) { return Exporter("ALPHA", "alpha.dai", o, e); })}) {
            EXPECT_EQ(s.code, 1) << c.nom;
            EXPECT_NE(s.err.find(c.raison), std::string::npos) << c.nom << "\n" << s.err;
            EXPECT_EQ(s.err.find("endommag"), std::string::npos) << c.nom << "\n" << s.err;
            EXPECT_EQ(s.err.find("rebuild"), std::string::npos) << c.nom << "\n" << s.err;
        }
        fs::remove("TOC");
    }
    EXPECT_FALSE(fs::exists("alpha.dai"));
}

// Its counterpart: a TOC read whole that holds no header is the store's to mend.
TEST_F(Bornes, TOCSansEnTeteEstDitEndommageAvecLaReparation) {
    const struct {
        size_t taille;
        const char* raison;
    } cas[] = {{0, "TOC est vide (aucun en-tête)"}, {30, "TOC est trop court pour un en-tête"}};
    for (const auto& c : cas) {
        Ecrire("TOC", Octets(toc.begin(), toc.begin() + static_cast<std::ptrdiff_t>(c.taille)));
        const Sortie s = Liste();
        EXPECT_EQ(s.code, 1) << c.taille;
        EXPECT_EQ(s.out, "") << c.taille;
        EXPECT_NE(s.err.find(std::string("catalogue endommagé : ") + c.raison), std::string::npos) << s.err;
        EXPECT_NE(s.err.find("tombril rebuild"), std::string::npos) << s.err;
    }
}

// NbFic 5 for a list of 3: the last entry points to itself after the third.
TEST_F(Bornes, ListeQuiFinitTotGardeToutesSesEntreesJusquALaDerniere) {
    Poser(1, 8, 5);
    const Sortie l = Liste();
    EXPECT_EQ(l.code, 1);
    EXPECT_NE(l.err.find("liste du catalogue rompue : elle s'arrête après 3 entrées au lieu de 5"), std::string::npos)
        << l.err;
    for (const char* designation : {"GAMMA", "4", "ALPHA"}) {
        const std::string sortie = std::string(designation) + ".dai";
        const Sortie e = Lancer([&](auto& o, auto& er) { return Exporter(designation, sortie, o, er); });
        EXPECT_EQ(e.code, 0) << designation << "\n" << e.err;
        EXPECT_TRUE(Lire(sortie)) << designation;
    }
    EXPECT_EQ(*Lire("GAMMA.dai"), FichierDAI('1', {"GAMMA", "donnees"}));
}

}  // namespace
}  // namespace depot::test

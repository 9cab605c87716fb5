#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "catalogue/toc.h"
#include "fabrique.h"
#include "store/depot.h"
#include "store/lecture_toc.h"
#include "tests/e2e/json_mini.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace depot::test {
namespace {

// A rebuild puts its new TOC in the place of the one it holds open. Windows 10 does that with its
// POSIX rename; Wine has none, and refuses ("accès refusé") as older Windows would.
std::string SansRenommageSurFichierOuvert() {
#ifdef _WIN32
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        return "Wine cannot rename over a file held open";
#endif
    return {};
}

Sortie Verif() {
    return Lancer([](auto& o, auto& e) { return Verifier(o, e); });
}
Sortie Rebuild() {
    return Lancer([](auto& o, auto& e) { return Reconstruire(o, e); });
}

// Three files imported (records 2 to 4, data files 00001 to 00003), one removed by hand.
class Magasin : public DossierTemporaire {
protected:
    void SetUp() override {
        DossierTemporaire::SetUp();
        // The first block gives the entry's name and the second its data. A file takes 1 type byte
        // plus 4 bytes around each block, so BETA has 1 + (4 + 4) + (4 + 500) = 513 bytes and
        // ALPHA 1 + 9 + 8 = 18.
        fichiers = {FichierDAI('1', {"ALPHA", "aaaa"}), FichierDAI('0', {"BETA", std::string(500, 'b')}),
                    FichierDAI('2', {"GAMMA", "g"})};
        std::vector<FichierAImporter> liste;
        for (size_t i = 0; i < fichiers.size(); ++i) {
            const std::string nom = "f" + std::to_string(i);
            Ecrire(nom, fichiers[i]);
            liste.push_back(F(nom));
        }
        std::ostringstream out, err;
        // A fatal failure here keeps the test body from running on a half-filled folder.
        ASSERT_EQ(Importer(liste, out, err), 0) << err.str();
    }
    // Element i holds the bytes of data file i + 1, named by record i + 2.
    std::vector<Octets> fichiers;
};

TEST_F(Magasin, RebuildSansTOCDonneUnCatalogueQueVerifyAccepte) {
    const Octets ancien = *Lire("TOC");
    std::filesystem::remove("TOC");
    const Sortie r = Rebuild();
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "TOC reconstruit : 3 entrée(s), noms tirés des fichiers\n");
    EXPECT_FALSE(std::filesystem::exists("TOC.bak")) << "nothing to keep";
    Octets attendu = ancien;
    attendu[6] = 2;  // the cursor on the first entry
    EXPECT_EQ(*Lire("TOC"), attendu) << "the same catalogue as the imports made";
    const Sortie v = Verif();
    EXPECT_EQ(v.code, 0) << v.out;
}

// A name given at import (--name) survives a rebuild: the earlier list's name for that data file
// is kept, as far as that list can be walked; the others come from the files, and are named.
TEST_F(Magasin, RebuildGardeLesNomsDuCatalogue) {
    if (const std::string r = SansRenommageSurFichierOuvert(); !r.empty()) GTEST_SKIP() << r;
    Ecrire("f3", fichiers[0]);
    std::ostringstream o, e;
    ASSERT_EQ(Importer({F("f3", "Mon jeu")}, o, e), 0) << e.str();  // record 5, data file 00004
    Ecrire("00009", FichierDAI('1', {"HORS", "h"}));                // no entry names it
    Octets toc = *Lire("TOC");
    toc[1 * 70 + 10] = 'Z';  // ALPHA's name in the catalogue: ZLPHA
    toc[2 * 70 + 2] = 2;     // record 3's PtrSuiv back to record 2: the names past it are unread
    Ecrire("TOC", toc);
    const Sortie r = Rebuild();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "L'ancien catalogue TOC est gardé dans TOC.bak\n"
              "Nom tiré du fichier : 00003 « GAMMA »\n"
              "Nom tiré du fichier : 00004 « ALPHA »\n"
              "Nom tiré du fichier : 00009 « HORS »\n"
              "TOC reconstruit : 5 entrée(s), 2 nom(s) gardé(s) du catalogue\n");
    const Catalogue c = LireCatalogue();
    ASSERT_EQ(c.entrees.size(), 5u) << c.erreur;
    EXPECT_EQ(NomAffichable(c.entrees[0].enreg), "ZLPHA");
    EXPECT_EQ(NomAffichable(c.entrees[1].enreg), "BETA");

    // With the list whole, the name given with --name stays.
    ASSERT_EQ(Importer({F("f3", "Mon jeu")}, o, e), 0) << e.str();
    ASSERT_EQ(Rebuild().code, 0);
    const Catalogue d = LireCatalogue();
    ASSERT_EQ(d.entrees.size(), 6u) << d.erreur;
    EXPECT_EQ(NomAffichable(d.entrees[4].enreg), "Mon jeu");
    EXPECT_EQ(d.entrees[4].enreg.LgNom, 7);
}

TEST_F(Magasin, RebuildEcarteUnFichierAbimeEtGardeLAncienTOC) {
    if (const std::string r = SansRenommageSurFichierOuvert(); !r.empty()) GTEST_SKIP() << r;
    const Octets ancien = *Lire("TOC");
    Octets abime = fichiers[1];
    abime[20] ^= 0x40;
    Ecrire("00002", abime);
    Ecrire("00007", FichierDAI('5', {std::string("\x01", 1), "x"}));  // a name block not printable
    const Sortie r = Rebuild();
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Écarté : 00002 : bloc 2 (qui commence à l'octet 10) : checksum du bloc erroné\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("L'ancien catalogue TOC est gardé dans TOC.bak\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Nom tiré du fichier : 00007 « 00007 »\nTOC reconstruit : 3 entrée(s), 2 nom(s) gardé(s) du "
                         "catalogue, 1 fichier(s) de données écarté(s)"),
              std::string::npos);
    EXPECT_EQ(Lire("TOC.bak"), ancien);
    const Catalogue c = LireCatalogue();
    ASSERT_EQ(c.entrees.size(), 3u) << c.erreur;
    EXPECT_EQ(NomAffichable(c.entrees[0].enreg), "ALPHA");
    EXPECT_EQ(c.entrees[1].enreg.Index, 3);
    EXPECT_EQ(c.entrees[1].enreg.TypF, 2);
    EXPECT_EQ(NomAffichable(c.entrees[2].enreg), "00007");
    EXPECT_EQ(c.entrees[2].enreg.TypF, 5);
    // Verify now sees only the damaged file, as an orphan.
    const Sortie v = Verif();
    EXPECT_NE(v.out.find("00002 orphelin"), std::string::npos) << v.out;
}

TEST_F(Magasin, ListeEnLignesOuEnJSON) {
    std::filesystem::remove("00003");
    const Sortie l = Lancer([](auto& o, auto& e) { return Lister(false, o, e); });
    EXPECT_EQ(l.code, 0);
    // Tabs separate record, data file, type, name and size. An entry whose data file is gone is
    // still listed, with "absent" here and null in JSON, and the code stays 0.
    EXPECT_EQ(l.out, "2\t00001\t1\tALPHA\t18\n3\t00002\t0\tBETA\t513\n4\t00003\t2\tGAMMA\tabsent\n");
    const Sortie j = Lancer([](auto& o, auto& e) { return Lister(true, o, e); });
    EXPECT_EQ(j.code, 0);
    EXPECT_EQ(j.out,
              "[\n"
              "  {\"enregistrement\": 2, \"fichier\": \"00001\", \"type\": 1, \"nom\": \"ALPHA\", \"taille\": 18},\n"
              "  {\"enregistrement\": 3, \"fichier\": \"00002\", \"type\": 0, \"nom\": \"BETA\", \"taille\": 513},\n"
              "  {\"enregistrement\": 4, \"fichier\": \"00003\", \"type\": 2, \"nom\": \"GAMMA\", \"taille\": null}\n"
              "]\n");
    std::filesystem::remove("TOC");
    const Sortie absent = Lancer([](auto& o, auto& e) { return Lister(true, o, e); });
    EXPECT_EQ(absent.code, 1);
    // On failure standard output stays empty, so a program reading the JSON never gets half a
    // list.
    EXPECT_EQ(absent.out, "");
    EXPECT_NE(absent.err.find("aucun catalogue TOC dans ce dossier"), std::string::npos) << absent.err;
    EXPECT_NE(absent.err.find("tombril import"), std::string::npos) << absent.err;
    EXPECT_FALSE(std::filesystem::exists("TOC"));
}

// A name is given back exactly: escaped in the lines, so that one entry stays one line, and
// in JSON.
TEST_F(Magasin, NomsAvecCaracteresDeControleBarreEtGuillemet) {
    const std::string nom = "A\\B\"C\nD\rE\tF\x01\x1bG";
    Ecrire("bizarre", fichiers[0]);
    ASSERT_EQ(Lancer([&](auto& o, auto& e) { return Importer({F("bizarre", nom)}, o, e); }).code, 0);
    const Sortie l = Lancer([](auto& o, auto& e) { return Lister(false, o, e); });
    EXPECT_EQ(l.code, 0) << l.err;
    EXPECT_NE(l.out.find("\t1\tA\\\\B\"C\\nD\\rE\\tF\\x01\\x1bG\t18\n"), std::string::npos) << l.out;
    EXPECT_EQ(std::count(l.out.begin(), l.out.end(), '\n'), 4) << l.out;
    const Sortie j = Lancer([](auto& o, auto& e) { return Lister(true, o, e); });
    e2e::Json v;
    ASSERT_TRUE(e2e::LireJson(j.out, v)) << j.out;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[3]["nom"].s, nom);
}

// A list whose links come back to an entry already walked: listing and import stop there, say
// the catalogue is damaged and how to mend it, and change nothing.
TEST_F(Magasin, ListeEnBoucleArreteListeEtImport) {
    Octets toc = *Lire("TOC");
    // Records are 70 bytes long and numbered from 1, so record 4 starts at byte 210.
    toc[3 * 70 + 2] = 3;  // record 4's PtrSuiv back to record 3
    toc[8] = 20;          // NbFic large enough to walk the loop many times
    toc[0] = 30;          // and IndexLibre above it
    Ecrire("TOC", toc);
    const Sortie l = Lancer([](auto& o, auto& e) { return Lister(false, o, e); });
    EXPECT_EQ(l.code, 1);
    EXPECT_EQ(l.out, "");
    for (const char* attendu : {"catalogue endommagé", "boucle", "tombril verify", "tombril rebuild"})
        EXPECT_NE(l.err.find(attendu), std::string::npos) << attendu << "\n" << l.err;
    Ecrire("encore", fichiers[0]);
    const Sortie i = Lancer([](auto& o, auto& e) { return Importer({F("encore")}, o, e); });
    EXPECT_EQ(i.code, 1);
    EXPECT_NE(i.err.find("boucle"), std::string::npos) << i.err;
    EXPECT_NE(i.err.find("tombril rebuild"), std::string::npos) << i.err;
    EXPECT_EQ(*Lire("TOC"), toc);
    // 00004 is the number the next import would take; the refusal must come before any data file
    // is written.
    EXPECT_FALSE(Lire("00004"));
}

TEST_F(Magasin, ExportVersLaSortieStandardOuUnDossierAbsent) {
    const Sortie s = Lancer([](auto& o, auto& e) { return Exporter("BETA", "-", o, e); });
    EXPECT_EQ(s.code, 0) << s.err;
    // The bytes alone go to standard output; the report goes to the error stream so that it cannot
    // mix with them.
    EXPECT_EQ(s.out, std::string(fichiers[1].begin(), fichiers[1].end()));
    EXPECT_NE(s.err.find("→ la sortie standard (513 octets)"), std::string::npos) << s.err;
    const Sortie d = Lancer([](auto& o, auto& e) { return Exporter("2", "absent/x.dai", o, e); });
    EXPECT_EQ(d.code, 1);
    EXPECT_EQ(d.err, "Export impossible : absent/x.dai : le dossier de destination n'existe pas\n");
}

TEST_F(Magasin, ImportDUnDoublonAvertitEtAjoute) {
    Ecrire("encore", fichiers[0]);
    const Sortie s = Lancer([](auto& o, auto& e) { return Importer({F("encore")}, o, e); });
    EXPECT_EQ(s.code, 0);
    // The copy has the name and type of record 2, and only two blocks, so both warnings are due.
    // Neither stops the import.
    EXPECT_EQ(s.err,
              "Attention : encore : une entrée de même nom et de même type existe déjà (enregistrement 2) ; la "
              "nouvelle est ajoutée quand même\n"
              "Attention : encore n'a pas les trois blocs d'un fichier de cassette : le DAI ne le chargera pas en "
              "entier\n");
    EXPECT_NE(s.out.find("enregistrement 5, fichier 00004"), std::string::npos) << s.out;
    // The same name with another type is no duplicate.
    Ecrire("autre", FichierDAI('2', {"ALPHA", "z", "y"}));
    EXPECT_EQ(Lancer([](auto& o, auto& e) { return Importer({F("autre")}, o, e); }).err, "");
}

TEST_F(Magasin, BlocDeNomToutBlancPrendLeNomDuFichier) {
    Ecrire("blancs.dai", FichierDAI('1', {"      ", "x"}));
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    Ecrire("vide.dai", FichierDAI('1', {std::string("\0\0", 2), "x"}));
    const Sortie s = Lancer([](auto& o, auto& e) { return Importer({F("blancs.dai"), F("vide.dai")}, o, e); });
    EXPECT_EQ(s.code, 0) << s.err;
    const Catalogue c = LireCatalogue();
    ASSERT_EQ(c.entrees.size(), 5u);
    EXPECT_EQ(NomAffichable(c.entrees[3].enreg), "blancs.dai");
    EXPECT_EQ(NomAffichable(c.entrees[4].enreg), "vide.dai");
}

}  // namespace
}  // namespace depot::test

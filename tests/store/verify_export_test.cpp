/*
 * Checks that verifying a catalogue reports damage without altering it, and that exporting returns
 * the data file of the entry asked for, byte for byte. Each test starts from a folder where three
 * files were imported, then edits TOC bytes or data files directly and compares the exit code and
 * the French messages with what is expected. Everything goes through relative paths in that
 * folder, so the order of imports fixes the record and file numbers used throughout. TOC is a run
 * of 70-byte records: the first is the header, and entries begin at record 2.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "catalogue/toc.h"
#include "fabrique.h"
#include "store/depot.h"

namespace depot::test {
namespace {

// The exit code is kept with both streams because the tests check where a message goes as well as
// its text: the list of faults is on out, while a refusal to start is on err.
struct Sortie {
    int code;
    std::string out, err;
};

Sortie Verif() {
    std::ostringstream out, err;
    const int code = Verifier(out, err);
    return {code, out.str(), err.str()};
}

// Uses the overload without options, which copies the data file as it is; the WAV test calls the
// other overload itself.
Sortie Export(const std::string& designation, const std::string& sortie) {
    std::ostringstream out, err;
    const int code = Exporter(designation, sortie, out, err);
    return {code, out.str(), err.str()};
}

// Three entries at records 2, 3 and 4, in data files 00001 to 00003.
class Depot : public DossierTemporaire {
protected:
    void SetUp() override {
        DossierTemporaire::SetUp();
        // The second block of BETA is long, so that a byte can be damaged far from any block
        // boundary. BETA alone has type 2, which lets the messages show that the type comes from
        // the entry.
        fichiers = {FichierDAI('1', {"ALPHA", "aaaa"}), FichierDAI('2', {"BETA", std::string(500, 'b')}),
                    FichierDAI('1', {"GAMMA", "g"})};
        // Lower case on disk, upper case in the name blocks: a test can tell which of the two
        // names the catalogue took.
        const char* noms[] = {"alpha", "beta", "gamma"};
        std::ostringstream out, err;
        std::vector<FichierAImporter> liste;
        for (int i = 0; i < 3; ++i) {
            Ecrire(noms[i], fichiers[i]);
            liste.push_back(F(noms[i]));
        }
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a
        // half-filled catalogue.
        ASSERT_EQ(Importer(liste, out, err), 0) << err.str();
    }
    std::vector<Octets> fichiers;
};

TEST_F(Depot, VerifyDepotCorrect) {
    const Sortie s = Verif();
    EXPECT_EQ(s.code, 0) << s.out << s.err;
    EXPECT_EQ(s.out, "Vérification terminée : 3 entrée(s), toutes correctes\n");
}

TEST_F(Depot, VerifySignaleFichierAbsentEtFichierAbimeSansRienChanger) {
    std::filesystem::remove("00001");
    Octets abime = fichiers[1];
    // Flips one bit inside block 2, which starts at byte 10 of the 513. The length is unchanged,
    // so only the block's checksum can reveal the damage.
    abime[300] ^= 0x10;
    Ecrire("00002", abime);
    // Taken after the damage and before the check, to be compared byte for byte afterwards.
    const auto toc = Lire("TOC");
    const Sortie s = Verif();
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.out,
              "Problème : enregistrement 2 (« ALPHA », type 1) : fichier de données 00001 absent\n"
              "Problème : enregistrement 3 (« BETA », type 2) : fichier de données 00002 : bloc 2 (qui commence à "
              "l'octet 10) : "
              "checksum du bloc erroné\n"
              "Vérification terminée : 3 entrée(s) lue(s), 1 correcte(s), 2 en défaut\n"
              "Pour réparer : tombril rebuild refait le catalogue à partir des fichiers de données (l'ancien est "
              "gardé dans TOC.bak)\n");
    EXPECT_EQ(Lire("TOC"), toc);  // the read cursor did not move
    // The absent data file is reported but not recreated.
    EXPECT_FALSE(std::filesystem::exists("00001"));
}

TEST_F(Depot, VerifySignaleUneListeRompue) {
    Octets toc = *Lire("TOC");
    // The low byte of a 16-bit header field. The links still end properly after record 4, so only
    // the count disagrees with the walk.
    toc[8] = 5;  // NbFic 5 for a list of 3
    Ecrire("TOC", toc);
    const Sortie s = Verif();
    EXPECT_EQ(s.code, 1);
    EXPECT_NE(s.out.find("liste du catalogue rompue : elle s'arrête après 3 entrées au lieu de 5"), std::string::npos)
        << s.out;
}

// Each damage of the list or the folder is reported with its record or file, and nothing is
// written.
TEST_F(Depot, VerifyVoitChaqueDefautDeLaListe) {
    const Octets bon = *Lire("TOC");
    struct Modif {
        size_t octet;
        uint8_t valeur;
    };
    struct Cas {
        const char* nom;
        std::vector<Modif> modifs;  // 16-bit fields set by their low byte
        const char* fichier;        // a numbered file to add, or nullptr
        std::vector<std::string> lignes;
        Octets enPlus = {};  // a record added after the last
    };
    // A stale record at IndexLibre (5) that does not point back to the last entry.
    Octets etranger(70, ' ');
    // PtrPrec says 2 although the last entry is record 4. That mismatch makes a link to record 5 a
    // fault, whereas the interrupted append further down, whose record does point back, earns only
    // a notice.
    etranger[0] = 2;
    etranger[2] = 5;
    // Turns a record number, counted from 1, and a field offset into a byte position: champ(4, 2)
    // is 3 * 70 + 2 = 212, the PtrSuiv of record 4. Header fields are given as bare offsets, since
    // record 1 starts at 0.
    auto champ = [](int enreg, int decalage) { return static_cast<size_t>((enreg - 1) * 70 + decalage); };
    // Several cases change more than one field so that a single fault stands out. To hide record
    // 3, record 2 points to 4, record 4 points back to 2 and NbFic drops to 2: the list is
    // coherent and only file 00002 is left over. With IndexLibre 5, entries can fill records 2 to
    // 4 only, so NbFic 4 is already impossible. Fields are low byte first: 0x00, 0x7D is 32000 and
    // 0xFE, 0xFF is -2.
    const Cas cas[] = {
        {"boucle",
         {{champ(4, 2), 3}},
         nullptr,
         {"enregistrement 4 : PtrSuiv 3 revient sur une entrée déjà vue (boucle)"}},
        {"entrée inaccessible",
         {{champ(2, 2), 4}, {champ(4, 0), 2}, {8, 2}},
         nullptr,
         {"fichier de données 00002 orphelin"}},
        {"PtrPrec", {{champ(3, 0), 4}}, nullptr, {"enregistrement 3 : PtrPrec 4 au lieu de 2"}},
        {"NbFic trop grand", {{8, 5}}, nullptr, {"elle s'arrête après 3 entrées au lieu de 5"}},
        {"NbFic trop petit", {{8, 2}}, nullptr, {"NbFic 2 alors que la liste compte 3 entrées"}},
        {"PtrCour hors liste", {{6, 1}}, nullptr, {"PtrCour 1 n'est pas un enregistrement d'entrée"}},
        {"même fichier",
         {{champ(4, 4), 1}},
         nullptr,
         {"enregistrement 4 : même fichier de données 00001 que l'enregistrement 2", "00003 orphelin"}},
        {"PtrFin", {{4, 3}}, nullptr, {"PtrFin 3 n'est pas la dernière entrée (enregistrement 4)"}},
        {"sur l'index libre",
         {{0, 4}, {8, 2}, {champ(3, 2), 4}},
         nullptr,
         {"enregistrement 3 : PtrSuiv 4 pointe sur l'index libre"}},
        {"au-delà de l'index libre",
         {{0, 3}, {8, 1}, {champ(2, 2), 4}},
         nullptr,
         {"enregistrement 2 : PtrSuiv 4 est au-delà de l'index libre 3"}},
        {"hors du fichier",
         {{champ(3, 2), 40}},
         nullptr,
         {"enregistrement 3 : PtrSuiv 40 n'est pas un enregistrement du fichier"}},
        {"IndexLibre hors bornes", {{0, 1}}, nullptr, {"en-tête : IndexLibre 1 hors de 2 à 32768"}},
        {"NbFic au-delà de l'index libre", {{8, 7}}, nullptr, {"en-tête : NbFic 7 impossible avec IndexLibre 5"}},
        {"liste vide mal bornée",
         {{8, 0}},
         nullptr,
         {"en-tête : liste vide mais PtrDeb, PtrFin ou PtrCour ne valent pas 1"}},
        {"PtrCour sur une entrée hors liste",
         {{champ(2, 2), 4}, {champ(4, 0), 2}, {8, 2}, {6, 3}},
         nullptr,
         {"en-tête : PtrCour 3 n'est pas une entrée de la liste"}},
        {"orphelin", {}, "00009", {"fichier de données 00009 orphelin : aucune entrée de la liste ne le nomme"}},
        {"NbFic = IndexLibre - 1", {{8, 4}}, nullptr, {"en-tête : NbFic 4 impossible avec IndexLibre 5"}},
        {"dernière entrée vers un index libre qui ne la désigne pas",
         {{champ(4, 2), 5}},
         nullptr,
         {"Problème : enregistrement 4 : PtrSuiv 5 pointe sur l'index libre"},
         etranger},
        {"LgNom",
         {{champ(3, 8), 0x00}, {champ(3, 9), 0x7D}},
         nullptr,
         {"enregistrement 3 : LgNom 32000 hors de 0 à 255"}},
        {"type négatif", {{champ(3, 6), 0xFE}, {champ(3, 7), 0xFF}}, nullptr, {"enregistrement 3 : type -2 négatif"}},
    };
    for (const Cas& c : cas) {
        // Each case starts again from the intact catalogue, so damage does not add up from one to
        // the next.
        Octets toc = bon;
        for (const Modif& m : c.modifs)
            toc[m.octet] = m.valeur;
        // Must follow the byte changes only in spirit: the added record lands after record 4 and
        // so becomes record 5.
        toc.insert(toc.end(), c.enPlus.begin(), c.enPlus.end());
        Ecrire("TOC", toc);
        if (c.fichier) Ecrire(c.fichier, fichiers[0]);
        const Sortie s = Verif();
        EXPECT_EQ(s.code, 1) << c.nom << "\n" << s.out;
        for (const std::string& l : c.lignes)
            EXPECT_NE(s.out.find(l), std::string::npos) << c.nom << "\n" << s.out;
        // The leading line break requires the repair hint to begin its own line, after at least
        // one reported fault.
        EXPECT_NE(s.out.find("\nPour réparer : tombril rebuild"), std::string::npos) << c.nom << "\n" << s.out;
        EXPECT_EQ(Lire("TOC"), toc) << c.nom;
        // Left in place, this file would be an orphan in the cases that follow.
        if (c.fichier) std::filesystem::remove(c.fichier);
    }
    // The trace of an append cut off before its header is harmless: said, and not a fault.
    Octets coupe = bon;
    // Rebuilds the state before GAMMA was counted: IndexLibre 4, PtrFin and PtrCour 3, NbFic 2.
    // Record 3 already points to record 4, which still points back to 3, and this is what marks an
    // append that did not finish.
    for (const Modif& m : {Modif{0, 4}, Modif{4, 3}, Modif{6, 3}, Modif{8, 2}, Modif{champ(3, 2), 4}})
        coupe[m.octet] = m.valeur;
    Ecrire("TOC", coupe);
    // Without this, 00003 would be an orphan, a real fault that would turn the exit code to 1.
    std::filesystem::remove("00003");
    const Sortie s = Verif();
    EXPECT_EQ(s.code, 0) << s.out;
    EXPECT_NE(s.out.find("Avis : enregistrement 3 : PtrSuiv 4 garde la trace d'un ajout interrompu"), std::string::npos)
        << s.out;
    // Putting back the file and the catalogue must give a clean result again, which shows that the
    // notice came from these changes alone.
    Ecrire("00003", fichiers[2]);
    Ecrire("TOC", bon);
    EXPECT_EQ(Verif().code, 0);
}

TEST_F(Depot, VerifySansCatalogue) {
    std::filesystem::remove("TOC");
    const Sortie s = Verif();
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.err,
              "Vérification impossible : TOC est absent ; tombril rebuild refait le catalogue à partir des fichiers "
              "de données (l'ancien est gardé dans TOC.bak)\n");
    // A check on a folder without a catalogue must not create one.
    EXPECT_FALSE(std::filesystem::exists("TOC"));
}

TEST_F(Depot, ExportParNumeroOuParNom) {
    const auto toc = Lire("TOC");
    struct Cas {
        const char* designation;
        int fichier;
    };
    // A number selects by record, so "3" is the second file imported, fichiers[1]. A name may be
    // given by its beginning: "GAM" finds GAMMA.
    for (const Cas& c : {Cas{"3", 1}, Cas{"GAM", 2}, Cas{"ALPHA", 0}, Cas{"", 0}}) {
        // A separate destination for each case, because an export refuses to write over an
        // existing file.
        const std::string sortie = std::string("sortie-") + c.designation;
        const Sortie s = Export(c.designation, sortie);
        EXPECT_EQ(s.code, 0) << c.designation << s.err;
        EXPECT_EQ(Lire(sortie), fichiers[c.fichier]) << c.designation;
    }
    EXPECT_EQ(Export("3", "b").out,
              "Exporté : l'enregistrement 3 (« BETA », type 2), fichier 00002 → b (513 octets)\n");
    EXPECT_EQ(Lire("TOC"), toc);
}

TEST_F(Depot, ExportRefuse) {
    Ecrire("existe", {'z'});
    const Sortie existe = Export("2", "existe");
    EXPECT_EQ(existe.code, 1);
    EXPECT_EQ(existe.err, "Export impossible : existe : le fichier existe déjà ; rien n'est écrit\n");
    EXPECT_EQ(Lire("existe"), Octets{'z'});

    // No such name, a record past the last one, and a name in the wrong case. A file called alpha
    // does exist in the folder, but it is not an entry, and the comparison with ALPHA respects
    // case.
    for (const char* designation : {"DELTA", "9", "alpha"}) {
        const Sortie s = Export(designation, "x");
        EXPECT_EQ(s.code, 1) << designation;
        EXPECT_NE(s.err.find("aucune entrée du catalogue ne correspond"), std::string::npos) << designation;
    }
    // The entry is still listed but its data file is gone; the export must fail before leaving an
    // empty x behind.
    std::filesystem::remove("00003");
    EXPECT_EQ(Export("GAMMA", "x").code, 1);
    EXPECT_FALSE(std::filesystem::exists("x"));
}

// A list that loops before the entry asked for: the damage is named, not a missing entry.
TEST_F(Depot, ExportSurUneListeEnBoucleNommeLeDegat) {
    Octets toc = *Lire("TOC");
    toc[2 * 70 + 2] = 2;  // record 3's PtrSuiv back to record 2: GAMMA is never reached
    Ecrire("TOC", toc);
    const Sortie s = Export("GAMMA", "x");
    EXPECT_EQ(s.code, 1);
    for (const char* attendu : {"catalogue endommagé", "boucle", "tombril rebuild"})
        EXPECT_NE(s.err.find(attendu), std::string::npos) << attendu << "\n" << s.err;
    // Saying that no entry matches would mislead here, since GAMMA exists beyond the broken link.
    EXPECT_EQ(s.err.find("aucune entrée"), std::string::npos) << s.err;
    EXPECT_FALSE(std::filesystem::exists("x"));
    EXPECT_EQ(Export("ALPHA", "a").code, 0);  // an entry before the damage still goes out
}

// export --wav takes a .dai file as it is, with no catalogue, and says how long the recording
// plays and what it weighs; the length is checked against the WAV's own size (16-bit mono).
TEST_F(Depot, ExportWavDUnFichierDaiDirectement) {
    std::filesystem::remove("TOC");
    Ecrire("jeu.dai", fichiers[1]);
    OptionsExport wav;
    wav.wav = true;
    wav.frequence = 11025;
    std::ostringstream out, err;
    ASSERT_EQ(Exporter("jeu.dai", "jeu.wav", wav, out, err), 0) << err.str();
    const auto taille = static_cast<double>(std::filesystem::file_size("jeu.wav"));
    // Removes the 44-byte WAV header, then divides by 2 bytes per sample and 11025 samples per
    // second. A file of 66194 bytes would give 66150 / 2 / 11025 = 3 s.
    const long secondes = std::lround((taille - 44) / 2 / 11025);
    EXPECT_GT(secondes, 2);
    // The size is in tenths of a megabyte after a decimal comma: 440000 bytes gives 4, hence "0,4
    // Mo". The fixed "0," holds only while the recording rounds to less than 1 Mo.
    EXPECT_EQ(out.str(), "Exporté : le fichier jeu.dai → jeu.wav (513 octets, enregistrement de " +
                             std::to_string(secondes) + " s à 11025 Hz, 0," +
                             std::to_string(std::lround(taille / 1e5)) + " Mo)\n");
    for (const char* refuse : {"absent.dai", "gros.dai"}) {
        if (std::string(refuse) == "gros.dai") Ecrire(refuse, Octets(300000, '1'));  // larger than any DAI file
        std::ostringstream o2, e2;
        EXPECT_EQ(Exporter(refuse, "b.wav", wav, o2, e2), 1) << refuse;
        EXPECT_NE(e2.str().find("Export impossible"), std::string::npos) << refuse << e2.str();
        // A source refused for being absent or too large must not leave a partial WAV.
        EXPECT_FALSE(std::filesystem::exists("b.wav")) << refuse;
    }
}

}  // namespace
}  // namespace depot::test

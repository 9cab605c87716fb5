/*
 * Runs the import on real files in a temporary folder and checks what it prints, the numbered data
 * files it writes and the catalogue TOC that lists them. Most of the tests write DAI images with
 * Ecrire, pass their paths to Import and then read the folder back. They cover the defaults for
 * name and type, refusals that must leave nothing behind, the choice of a free number, and two
 * processes importing at once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "catalogue/toc.h"
#include "fabrique.h"
#include "store/depot.h"
#include "store/format_dai.h"
#include "store/lecture_toc.h"

namespace depot::test {
namespace {

// The unnamed namespace is searched first, so this type is the one used here rather than the
// Sortie of fabrique.h.
struct Sortie {
    int code;
    std::string out, err;
};

Sortie Import(const std::vector<FichierAImporter>& fichiers) {
    std::ostringstream out, err;
    const int code = Importer(fichiers, out, err);
    return {code, out.str(), err.str()};
}

// Decodes the first 70 bytes of TOC, the size of one record. A missing or short file fails the
// test and gives a default header, so the decoder does not read past the end.
cat::EnteteTOC Entete() {
    const auto toc = Lire("TOC");
    EXPECT_TRUE(toc && toc->size() >= 70);
    return toc && toc->size() >= 70 ? cat::DecoderEntete(toc->data()) : cat::EnteteTOC{};
}

// The name as text for the terminal (UTF-8), not the raw bytes of the field.
std::string Nom(const cat::EnregTOC& e) { return NomAffichable(e); }

using ImportTest = DossierTemporaire;

// A single import prints its one line and no "importé(s) sur" total, which the tests with several
// files do expect.
TEST_F(ImportTest, FichierCorrectDansUnTOCAbsent) {
    const Octets f = FichierDAI('1', {"ASTEROIDES", std::string(700, 'a'), "fin"});
    Ecrire("ast.dai", f);
    const Sortie s = Import({F("ast.dai")});
    EXPECT_EQ(s.code, 0) << s.err;
    EXPECT_EQ(s.out, "Importé : ast.dai → enregistrement 2, fichier 00001, nom « ASTEROIDES », type 1\n");
    EXPECT_EQ(Lire("00001"), f);

    const auto toc = Lire("TOC");
    ASSERT_TRUE(toc);
    // One header and one entry, 70 bytes each.
    ASSERT_EQ(toc->size(), 140u);
    EXPECT_EQ(std::string(toc->begin() + 10, toc->begin() + 70), std::string(60, ' '));
    const cat::EnteteTOC h = cat::DecoderEntete(toc->data());
    // The header is record 1, so the first entry is record 2 and the next free one is 3.
    EXPECT_EQ((std::vector<int>{h.IndexLibre, h.PtrDeb, h.PtrFin, h.PtrCour, h.NbFic}),
              (std::vector<int>{3, 2, 2, 2, 1}));
    const cat::EnregTOC e = cat::DecoderEnreg(toc->data() + 70);
    // Index is the number of the data file (1 for 00001), not that of the record, which is 2 here.
    EXPECT_EQ(e.Index, 1);
    EXPECT_EQ(e.TypF, 1);
    EXPECT_EQ(e.LgNom, 10);
    EXPECT_EQ(std::string(e.NomFichier.data(), 60), "ASTEROIDES" + std::string(50, ' '));
}

// A TOC of zero bytes must be handled like an absent one: the first entry still lands in record 2,
// after a new header.
TEST_F(ImportTest, TOCVideRecoitUnEnTeteVierge) {
    Ecrire("TOC", {});
    Ecrire("a.dai", FichierDAI('0', {"A", "x"}));
    EXPECT_EQ(Import({F("a.dai")}).code, 0);
    EXPECT_EQ(Entete().NbFic, 1);
    EXPECT_EQ(Entete().PtrDeb, 2);
}

TEST_F(ImportTest, FichiersRefusesNeLaissentRien) {
    const Octets bon = FichierDAI('1', {"AB", "hello", "z"});
    // Flips one bit in a copy of the good file. Block 2 starts at offset 7, so byte 9 is the
    // checksum of its length and byte 12 is within "hello".
    auto modifie = [&](size_t i) {
        Octets f = bon;
        f[i] ^= 1;
        return f;
    };
    // Both checksums of the added block are right, so its zero length is the only reason to refuse
    // it.
    Octets nul = bon;
    for (uint8_t b : {uint8_t{0}, uint8_t{0}, ChecksumDAI(Octets{0, 0}), ChecksumDAI(Octets{})})
        nul.push_back(b);
    Octets garbage = bon;
    garbage.push_back(0x1A);
    // The blocks stay valid; the type byte alone causes the refusal, since no type is given to
    // replace it.
    Octets lettre = bon;
    lettre[0] = 'B';
    struct Cas {
        const char* nom;
        Octets octets;
        const char* message;
    };
    const Cas cas[] = {
        {"longueur", modifie(9), "bloc 2 (qui commence à l'octet 8) : checksum de la longueur erroné"},
        {"bloc", modifie(12), "bloc 2 (qui commence à l'octet 8) : checksum du bloc erroné"},
        {"tronque", Octets(bon.begin(), bon.end() - 1), "bloc 3 (qui commence à l'octet 17) : bloc tronqué"},
        {"garbage", garbage, "octets en trop après le bloc 3 (octet 22)"},
        {"nul", nul,
         "bloc 4 (qui commence à l'octet 22) : bloc de données de longueur nulle, que le chargeur du DAI prendrait "
         "pour 65536 octets"},
        {"type", lettre, "l'octet de type 0x42 n'est pas un chiffre"},
        {"vide", {}, "fichier vide"},
    };
    for (const Cas& c : cas) {
        Ecrire(c.nom, c.octets);
        const Sortie s = Import({F(c.nom)});
        EXPECT_EQ(s.code, 1) << c.nom;
        EXPECT_EQ(s.out, "") << c.nom;
        EXPECT_NE(s.err.find(std::string("Refusé : ") + c.nom + " : " + c.message), std::string::npos)
            << c.nom << ": " << s.err;
    }
    // Nothing at all was written: no data file, no catalogue.
    EXPECT_FALSE(std::filesystem::exists("TOC"));
    EXPECT_FALSE(std::filesystem::exists("00001"));
    EXPECT_EQ(Import({F("absent.dai")}).err,
              "Refusé : absent.dai : lecture impossible : fichier ou dossier introuvable\n");
}

// Refused before a byte is read: a FIFO must not hold open() and a huge sparse file must not be
// loaded into memory.
TEST_F(ImportTest, FichiersSpeciauxOuTropGrandsRefusesAvantLecture) {
    // Opening a FIFO for reading blocks until a writer comes, so an import that opened it first
    // would hang the test.
    ASSERT_EQ(::mkfifo("tube", 0644), 0);
    std::filesystem::create_directory("dossier");
    { std::ofstream creux("creux", std::ios::binary); }
    // 100 GiB in size but sparse, so it takes almost no room on the disk.
    std::filesystem::resize_file("creux", 100ull << 30);
    // The type byte and three blocks of the greatest length: 1 + 3 × (3 + 65535 + 1) = 196618
    // bytes. One byte more must be refused for its size, not as extra bytes after the last block.
    const Octets juste = FichierDAI('1', {std::string(65535, 'n'), std::string(65535, 'a'), std::string(65535, 'b')});
    Octets trop = juste;
    trop.push_back(0);
    Ecrire("trop", trop);
    struct Cas {
        const char* chemin;
        const char* raison;
    };
    const Cas cas[] = {
        {"tube", "ce n'est pas un fichier ordinaire"},
        {"/dev/null", "ce n'est pas un fichier ordinaire"},
        {"dossier", "c'est un répertoire"},
        {"creux", "fichier trop grand"},
        {"trop", "fichier trop grand"},
    };
    for (const Cas& c : cas) {
        const Sortie s = Import({F(c.chemin)});
        EXPECT_EQ(s.code, 1) << c.chemin;
        EXPECT_EQ(s.err, std::string("Refusé : ") + c.chemin + " : lecture impossible : " + c.raison + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists("TOC"));
    EXPECT_FALSE(std::filesystem::exists("00001"));
    // The largest file a DAI can save goes in.
    Ecrire("juste", juste);
    EXPECT_EQ(juste.size(), 196618u);
    const Sortie s = Import({F("juste")});
    EXPECT_EQ(s.code, 0) << s.err;
}

// The hidden file of an import killed before it could remove it goes at the next import; that of
// a process still running stays.
TEST_F(ImportTest, FichiersProvisoiresAbandonnesRetires) {
    // Gives a process number that was real and is now free: the child exits at once, and waitpid
    // reaps it. Until then it would be a zombie, whose number still counts as existing.
    const pid_t mort = fork();
    ASSERT_GE(mort, 0);
    if (mort == 0) _exit(0);
    ASSERT_EQ(waitpid(mort, nullptr, 0), mort);
    const std::string abandonne = ".tombril-" + std::to_string(mort) + "-0";
    // The parent of the test is a running process other than the importer, so its file must be
    // left alone.
    const std::string vivant = ".tombril-" + std::to_string(getppid()) + "-0";
    Ecrire(abandonne, {'x'});
    Ecrire(vivant, {'y'});
    Ecrire("a", FichierDAI('1', {"A"}));
    EXPECT_EQ(Import({F("a")}).code, 0);
    EXPECT_FALSE(std::filesystem::exists(abandonne));
    EXPECT_TRUE(std::filesystem::exists(vivant));
}

// Each file tests one rule: a type given for a letter type byte, the file name without its folder
// when the leading block is not printable, a given name that wins over the leading block, and a
// name longer than the field.
TEST_F(ImportTest, NomEtTypeParDefautOuDonnes) {
    std::filesystem::create_directory("dossier");
    Ecrire("lettre.bin", FichierDAI('B', {"BASIC", "10 PRINT"}));
    Ecrire("dossier/binaire.bin", FichierDAI('3', {std::string("\x01\x02", 2), "x"}));
    Ecrire("long.bin", FichierDAI('2', {std::string(70, 'L'), "x"}));
    const Sortie s = Import({F("lettre.bin", std::nullopt, 2), F("dossier/binaire.bin"), F("long.bin", "Évasion")});
    EXPECT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.out.find("3 fichier(s) importé(s) sur 3"), std::string::npos) << s.out;
    EXPECT_EQ(Import({F("long.bin")}).code, 0);

    const Catalogue c = LireCatalogue();
    ASSERT_EQ(c.entrees.size(), 4u) << c.erreur;
    EXPECT_EQ(Nom(c.entrees[0].enreg), "BASIC");
    EXPECT_EQ(c.entrees[0].enreg.TypF, 2);
    EXPECT_EQ(Nom(c.entrees[1].enreg), "binaire.bin");  // leading block not printable
    EXPECT_EQ(c.entrees[1].enreg.TypF, 3);
    // --name is code page 437 in the catalogue, UTF-8 on the terminal.
    EXPECT_EQ(Nom(c.entrees[2].enreg), "Évasion");
    // É is one byte in code page 437 and two in UTF-8, so LgNom is 7 where the argument had 8
    // bytes.
    EXPECT_EQ(static_cast<uint8_t>(c.entrees[2].enreg.NomFichier[0]), 0x90);
    EXPECT_EQ(c.entrees[2].enreg.LgNom, 7);
    EXPECT_EQ(Nom(c.entrees[3].enreg), std::string(60, 'L'));
    // The field keeps 60 characters, but LgNom records the full length of 70.
    EXPECT_EQ(c.entrees[3].enreg.LgNom, 70);
}

TEST_F(ImportTest, PlusieursFichiersDontUnRefuse) {
    Ecrire("a", FichierDAI('1', {"A", "aa"}));
    Ecrire("b", FichierDAI('1', {"B"}));  // the leading block alone is a good file
    Octets mauvais = FichierDAI('1', {"M", "mm"});
    // The last byte is the checksum of the last block, so the damage shows only once the whole
    // file has been read through.
    mauvais.back() ^= 0xFF;
    Ecrire("m", mauvais);
    Ecrire("c", FichierDAI('5', {"C", "cc"}));
    // The bad file comes second to show that the import goes on after a refusal, and that the
    // refused file uses up neither a record nor a number: b follows a directly.
    const Sortie s = Import({F("a"), F("m"), F("b"), F("c")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.out,
              "Importé : a → enregistrement 2, fichier 00001, nom « A », type 1\n"
              "Importé : b → enregistrement 3, fichier 00002, nom « B », type 1\n"
              "Importé : c → enregistrement 4, fichier 00003, nom « C », type 5\n"
              "3 fichier(s) importé(s) sur 4\n");
    EXPECT_EQ(Lire("00003"), Lire("c"));
    EXPECT_FALSE(std::filesystem::exists("00004"));
    EXPECT_EQ(Entete().NbFic, 3);
}

// A number is free only if neither the folder nor the catalogue has it. Files take 1 and 3 and the
// entry takes 2, so the two imports get 4 and 5.
TEST_F(ImportTest, NumeroLibreEviteFichiersExistantsEtIndexDuCatalogue) {
    Ecrire("00001", {'x'});
    Ecrire("00003", {'y'});
    // An entry whose data file is missing still owns its number.
    cat::EnregTOC orphelin;
    orphelin.Index = 2;
    orphelin.NomFichier = cat::NomSur60("PERDU");
    ASSERT_TRUE(cat::AjouterEnreg(orphelin));
    Ecrire("a", FichierDAI('1', {"A"}));
    Ecrire("b", FichierDAI('1', {"B"}));
    const Sortie s = Import({F("a"), F("b")});
    EXPECT_EQ(s.code, 0) << s.err;
    EXPECT_NE(s.out.find("fichier 00004"), std::string::npos) << s.out;
    EXPECT_NE(s.out.find("fichier 00005"), std::string::npos) << s.out;
    EXPECT_EQ(Lire("00001"), Octets{'x'});
    EXPECT_EQ(Lire("00003"), Octets{'y'});
    // Filling 00002 would make the entry PERDU point at the data of another file.
    EXPECT_FALSE(std::filesystem::exists("00002"));
}

TEST_F(ImportTest, EchecDuCatalogueNeLaissePasDeFichierOrphelin) {
    // A full catalogue refuses the append, after the data file was written.
    cat::EnteteTOC plein;
    // -32768 is what 32767 + 1 becomes in 16 bits: no record number is left, and the append
    // reports a full catalogue.
    plein.IndexLibre = static_cast<int16_t>(-32768);
    plein.texte.fill(' ');
    const auto image = cat::Encoder(plein);
    Ecrire("TOC", Octets(image.begin(), image.end()));
    Ecrire("a", FichierDAI('1', {"A"}));
    Ecrire("b", FichierDAI('1', {"B"}));
    const Sortie s = Import({F("a"), F("b")});
    EXPECT_EQ(s.code, 1);
    EXPECT_NE(s.err.find("Refusé : a : le catalogue TOC n'a pas pu être mis à jour (Le catalogue TOC est plein"),
              std::string::npos)
        << s.err;
    // Unlike a bad file, a catalogue failure stops the whole import: b is not tried and is counted
    // as not processed.
    EXPECT_NE(s.err.find("Import interrompu : 1 fichier(s) non traité(s)"), std::string::npos) << s.err;
    // The data file written before the append must be removed again, or it would hold a number
    // that no entry names.
    EXPECT_FALSE(std::filesystem::exists("00001"));
    EXPECT_EQ(Lire("TOC"), Octets(image.begin(), image.end()));
}

// Two processes import 15 files each into the same folder. Without mutual exclusion they could
// choose the same data number or overwrite each other's record.
TEST_F(ImportTest, DeuxImportsConcurrentsNePerdentRien) {
    constexpr int kParProcessus = 15;
    for (char p : {'A', 'B'})
        for (int i = 0; i < kParProcessus; ++i) {
            const std::string nom = std::string(1, p) + std::to_string(i);
            // The name in the leading block is also the path of the source file, which lets the
            // final loop find the source from the entry. Letter and length differ from file to
            // file (A0 holds 50 letters, A1 holds 51), so swapped data would show.
            Ecrire(nom, FichierDAI('1', {nom, std::string(50 + i, p)}));
        }
    std::vector<pid_t> enfants;
    for (char p : {'A', 'B'}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::vector<std::string> args{"tombril", "import"};
            for (int i = 0; i < kParProcessus; ++i)
                args.push_back(std::string(1, p) + std::to_string(i));
            // The pointers are taken once args is complete: a later push_back could move the
            // strings and leave them dangling.
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            // Runs the command from its argument list, as the program would. _exit keeps the child
            // from returning into the test, where it would go on to the parent's checks and
            // TearDown.
            _exit(ExecuterSousCommande(static_cast<int>(argv.size()), argv.data()));
        }
        enfants.push_back(pid);
    }
    for (pid_t pid : enfants) {
        int etat = 0;
        ASSERT_EQ(waitpid(pid, &etat, 0), pid);
        // A child killed by a signal has no exit code, so WIFEXITED must hold before the status
        // means anything.
        EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
    }
    const Catalogue c = LireCatalogue();
    EXPECT_TRUE(c.erreur.empty()) << c.erreur;
    ASSERT_EQ(c.entrees.size(), 2u * kParProcessus);
    std::map<int, std::string> parIndex;
    for (const EntreeCatalogue& e : c.entrees) {
        // emplace does not replace an existing key; second is false when two entries share a data
        // number.
        EXPECT_TRUE(parIndex.emplace(e.enreg.Index, Nom(e.enreg)).second) << "index " << e.enreg.Index;
        // Each entry names the data file that holds its own DAI file.
        EXPECT_EQ(Lire(NomDonnees(e.enreg.Index)), Lire(Nom(e.enreg))) << Nom(e.enreg);
    }
    EXPECT_EQ(parIndex.size(), 2u * kParProcessus);
}

}  // namespace
}  // namespace depot::test

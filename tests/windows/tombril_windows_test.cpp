// tombril.exe under Wine on a store written by the Linux programs: the TOC's bytes are the same
// everywhere, so both read it alike and an import through either writes the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/tmux.h"
#include "tests/windows/wine.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string Contenu(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Depots {
    fs::path racine;
    Depots() {
        char modele[] = "/tmp/tombril-wine-XXXXXX";
        racine = ::mkdtemp(modele);
    }
    ~Depots() { fs::remove_all(racine); }
    // A store written by daisim-magasin (Linux) in `nom`.
    fs::path Nouveau(const std::string& nom) {
        const fs::path d = racine / nom;
        Executer(std::string(DAISIM_MAGASIN_BIN) + " '" + d.string() + "'");
        return d;
    }
};

TEST(TombrilWindows, LesModesLisentEtEcriventLesMemesOctetsQueSousLinux) {
    if (const std::string r = WineIndisponible(); !r.empty()) GTEST_SKIP() << r;
    Depots d;
    const fs::path linux = d.Nouveau("linux");
    const fs::path windows = d.Nouveau("windows");
    ASSERT_EQ(Contenu(linux / "TOC"), Contenu(windows / "TOC"));

    auto Linux = [&](const std::string& args) {
        return Executer("cd '" + linux.string() + "' && " + TOMBRIL_BIN + " " + args);
    };
    auto Windows = [&](const std::string& args) {
        // Text on Windows ends its lines with CR LF.
        Sortie s = Executer("cd '" + windows.string() + "' && " + SousWine("tombril.exe") + " " + args);
        for (size_t i = s.texte.find("\r\n"); i != std::string::npos; i = s.texte.find("\r\n", i))
            s.texte.erase(i, 1);
        return s;
    };
    for (const char* mode : {"list", "list --json", "verify"}) {
        const Sortie l = Linux(mode), w = Windows(mode);
        EXPECT_EQ(w.code, l.code) << mode;
        EXPECT_EQ(w.texte, l.texte) << mode;
    }

    // A file of the store exported by each, imported again by each: the same data file, the same
    // TOC bytes.
    ASSERT_EQ(Linux("export 2 copie.dai").code, 0);
    const Sortie exporte = Windows("export 2 copie.dai");
    ASSERT_EQ(exporte.code, 0) << exporte.texte;
    EXPECT_EQ(Contenu(windows / "copie.dai"), Contenu(linux / "copie.dai"));
    // On standard output too, byte for byte (the sample DAMIER holds LF bytes): Windows' text mode
    // would write each LF as CR LF.
    ASSERT_EQ(Linux("export 3 damier.dai").code, 0);
    ASSERT_NE(Contenu(linux / "damier.dai").find('\n'), std::string::npos) << "the file holds no LF to test";
    const std::string vers = " export 3 - >sortie.dai 2>/dev/null";
    ASSERT_EQ(Executer("cd '" + windows.string() + "' && (" + SousWine("tombril.exe") + vers + ")").code, 0);
    EXPECT_EQ(Contenu(windows / "sortie.dai"), Contenu(linux / "damier.dai"));
    const Sortie l = Linux("import --name COPIE copie.dai");
    const Sortie w = Windows("import --name COPIE copie.dai");
    EXPECT_EQ(w.code, l.code) << w.texte;
    EXPECT_EQ(w.texte, l.texte);
    EXPECT_EQ(Contenu(windows / "TOC"), Contenu(linux / "TOC"));
    EXPECT_EQ(Contenu(windows / "00004"), Contenu(linux / "00004"));

    // An entry that does not exist: the same French refusal and status.
    const Sortie lr = Linux("export NOPE x.dai"), wr = Windows("export NOPE x.dai");
    EXPECT_EQ(wr.code, lr.code);
    EXPECT_EQ(wr.texte, lr.texte);
}

// Names beyond ASCII and with a space reach the disk as they were typed, in each program: the
// store's folder (daisim-magasin.exe), export, export --wav and import.
TEST(TombrilWindows, LesNomsAccentuesArriventTelsQuelsSurLeDisque) {
    if (const std::string r = WineIndisponible(); !r.empty()) GTEST_SKIP() << r;
    Depots d;
    for (const std::string nom : {"é", "Łódź", "a b"}) {
        SCOPED_TRACE(nom);
        const std::string dossier = "dépôt " + nom;
        const Sortie magasin =
            Executer("cd '" + d.racine.string() + "' && " + SousWine("daisim-magasin.exe") + " '" + dossier + "'");
        ASSERT_EQ(magasin.code, 0) << magasin.texte;
        const fs::path depot = d.racine / dossier;
        ASSERT_TRUE(fs::exists(depot / "TOC")) << magasin.texte;
        auto Windows = [&](const std::string& args) {
            return Executer("cd '" + depot.string() + "' && " + SousWine("tombril.exe") + " " + args);
        };
        const std::string dai = "sortie " + nom + ".dai", wav = "son " + nom + ".wav",
                          entree = "entrée " + nom + ".dai";
        const Sortie exporte = Windows("export BONJOUR '" + dai + "'");
        EXPECT_EQ(exporte.code, 0) << exporte.texte;
        EXPECT_TRUE(fs::exists(depot / dai)) << exporte.texte;
        const Sortie son = Windows("export --wav BONJOUR '" + wav + "'");
        EXPECT_EQ(son.code, 0) << son.texte;
        EXPECT_GT(fs::exists(depot / wav) ? fs::file_size(depot / wav) : 0, 44u) << son.texte;
        fs::copy_file(depot / dai, depot / entree);
        const Sortie importe = Windows("import --name AUTRE '" + entree + "'");
        EXPECT_EQ(importe.code, 0) << importe.texte;
        EXPECT_NE(importe.texte.find("Importé : " + entree), std::string::npos) << importe.texte;
    }
}

TEST(TombrilWindows, LeMenuListeLeDepotEtEchapTermine) {
    if (const std::string r = WineIndisponible(); !r.empty()) GTEST_SKIP() << r;
    if (!TmuxDisponible()) GTEST_SKIP() << "tmux absent";
    Depots d;
    const fs::path depot = d.Nouveau("menu");
    std::ofstream(depot / "tmux.conf") << "set -g alternate-screen off\nset -g remain-on-exit on\n";
    Tmux t;
    ASSERT_TRUE(Demarrer(t,
                         "cd '" + depot.string() + "' && " + SousWine("tombril.exe") + " 2>tombril.err; echo $? >fin",
                         (depot / "tmux.conf").string()));
    ASSERT_TRUE(AttendreTexte(t, "Appuyer sur l lister NewTOC", 30)) << Ecran(t);
    Touche(t, "l");
    EXPECT_TRUE(AttendreTexte(t, "BONJOUR", 20)) << Ecran(t);
    Touche(t, "Escape");
    Touche(t, "Escape");
    for (int i = 0; i < 200 && Contenu(depot / "fin").empty(); ++i)
        AttendreTexte(t, "\x01", 0.1);
    EXPECT_EQ(Contenu(depot / "fin"), "0\n") << Ecran(t) << Contenu(depot / "tombril.err");
    Arreter(t);
}

}  // namespace
}  // namespace e2e

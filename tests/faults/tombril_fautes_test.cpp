// tombril stopped by a signal around an append: the terminal is given back and TOC keeps its
// list invariants, with the new entry either whole or absent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/commun/executer.h"
#include "tests/commun/invariants_toc.h"
#include "tests/faults/autre_utilisateur.h"
#include "tests/faults/magasin_fautes.h"
#include "tests/faults/programme_pty.h"

namespace faute {
namespace {

TEST(TombrilEnFaute, SignalPendantUnAjoutLaisseUnCatalogueCoherent) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        for (const int delaiUs : {0, 200, 1000, 3000, 10000}) {
            SCOPED_TRACE(std::string(sigabbrev_np(signal)) + " après " + std::to_string(delaiUs) + " µs");
            Dossier dossier;
            EcrireTOC(dossier / "TOC", {Entree(1, 1, "UN"), Entree(1, 2, "DEUX"), Entree(2, 3, "TROIS")});
            ProgrammePty tombril;
            ASSERT_TRUE(Lancer(tombril, {TOMBRIL_BIN}, dossier.chemin));
            ASSERT_TRUE(AttendreSortie(tombril, "ajouter un enregistrement", 10)) << tombril.sortie;
            Taper(tombril, "a");
            ASSERT_TRUE(AttendreSortie(tombril, "insérer", 5));
            Taper(tombril, "QUATRE\r");
            ASSERT_TRUE(AttendreSortie(tombril, "Type de fichier", 5));
            Taper(tombril, "1\r");
            ASSERT_TRUE(AttendreSortie(tombril, "Index du nom", 5));
            Taper(tombril, "4\r");
            // Not a wait: the moment of the signal, spread over the append; each must hold.
            std::this_thread::sleep_for(std::chrono::microseconds(delaiUs));
            ASSERT_EQ(::kill(tombril.pid, signal), 0);
            ASSERT_TRUE(AttendreFin(tombril, 10));
            EXPECT_FALSE(WIFSIGNALED(tombril.statut)) << "fin par le signal lui-même";
            EXPECT_TRUE(TerminalRendu(tombril));
            const Octets toc = LireFichier(dossier / "TOC");
            EXPECT_EQ(essai::InvariantsTOC(toc), "");
            const int nb = cat::DecoderEntete(toc.data()).NbFic;
            EXPECT_TRUE(nb == 3 || nb == 4) << nb;
        }
    }
}

// A catalogue tombril may read but not write: its steps go on from entry to entry, the cursor
// kept in memory, and TOC stays as it was.
TEST(TombrilEnFaute, PasAPasSurUnCatalogueEnLectureSeule) {
    const ProgrammeAtteignable& t = PourUnAutreUtilisateur(TOMBRIL_BIN);
    if (!t.raison.empty()) GTEST_SKIP() << t.raison;
    Dossier dossier;
    EcrireTOC(dossier / "TOC", {Entree(1, 1, "PREMIER"), Entree(1, 2, "SECOND")});
    const Octets toc = LireFichier(dossier / "TOC");
    ::chmod((dossier / "TOC").c_str(), 0444);
    ProgrammePty tombril;
    ASSERT_TRUE(Lancer(tombril, {t.chemin}, dossier.chemin, CommeUnAutreUtilisateur));
    ASSERT_TRUE(AttendreSortie(tombril, "ajouter un enregistrement", 10)) << tombril.sortie;
    Taper(tombril, "d");
    ASSERT_TRUE(AttendreSortie(tombril, "PREMIER", 5)) << tombril.sortie;
    const size_t depuis = TailleSortie(tombril);
    Taper(tombril, "d");
    EXPECT_TRUE(AttendreSortie(tombril, "SECOND", 5, depuis)) << tombril.sortie.substr(depuis);
    Taper(tombril, "\x1b");
    ASSERT_TRUE(AttendreFin(tombril, 10));
    EXPECT_TRUE(WIFEXITED(tombril.statut) && WEXITSTATUS(tombril.statut) == 0) << tombril.sortie;
    EXPECT_EQ(LireFichier(dossier / "TOC"), toc);
}

// Export into what refuses its bytes: a full output, a file-size limit (0 included), a folder.
// Each says why with status 1, and leaves no partial output behind.
TEST(TombrilEnFaute, ExportRefuseParLaSortieLeDitEtNeLaissePasDeMorceau) {
    Dossier dossier;
    EcrireTOC(dossier / "TOC", {Entree(1, 1, "JEU")});
    EcrireFichier(dossier / "00001", FichierDonnees(3000));
    std::filesystem::create_directory(dossier / "dossier");
    struct Cas {
        const char* commande;  // after "tombril export"
        const char* message;
        const char* sortie;  // the output that must not be left, or nullptr
    };
    const Cas cas[] = {
        {"JEU - >/dev/full", "la sortie standard refuse l'écriture", nullptr},
        {"--wav JEU limite0.wav", "limite0.wav : fichier trop grand", "limite0.wav"},
        {"--wav JEU limite.wav", "limite.wav : fichier trop grand", "limite.wav"},
        {"JEU limite.dai", "limite.dai : fichier trop grand", "limite.dai"},
        {"--wav JEU dossier", "dossier : c'est un répertoire", nullptr},
        {"JEU dossier", "dossier : c'est un répertoire", nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        // A limit of 0 blocks for the first case of its name, 2 (1 KB) for the others.
        const std::string limite = std::string(c.commande).find("limite0") != std::string::npos ? "0" : "2";
        // In braces, so that the complaints still reach the test when the output is redirected.
        const essai::Resultat r = essai::Executer("cd " + dossier.chemin + " && ulimit -f " + limite + " && { " +
                                                  TOMBRIL_BIN + " export " + c.commande + "; }");
        EXPECT_EQ(r.code, 1) << r.sortie;
        EXPECT_NE(r.sortie.find(c.message), std::string::npos) << r.sortie;
        if (c.sortie) {
            EXPECT_FALSE(std::filesystem::exists(dossier / c.sortie));
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dossier / "dossier"));
}

}  // namespace
}  // namespace faute

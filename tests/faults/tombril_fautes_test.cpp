// tombril stopped by a signal around an append: the terminal is given back and TOC keeps its
// list invariants, with the new entry either whole or absent.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/commun/invariants_toc.h"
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

}  // namespace
}  // namespace faute

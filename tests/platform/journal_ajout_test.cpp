// The append journal: what is added reaches the file at a flush, or on its own once the buffer is
// full; a reopened journal writes after what the file held; a path that cannot be made is the
// system's error, and such a journal takes text without failing.
#include "platform/journal_ajout.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/commun/dossier_temporaire.h"

namespace {

// The name is UTF-8, as the programs give it; the path says so to the C++ library of every system.
const char* const kNom = "trace é.txt";

std::string Contenu() {
    std::ifstream f(std::filesystem::path(reinterpret_cast<const char8_t*>(kNom)), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(JournalAjout, LeTexteArriveAuVidageOuQuandLeTamponEstPleinEtSAjouteALaFin) {
    essai::DossierTemporaire dossier("journal");
    plat::JournalAjout j;
    ASSERT_EQ(plat::OuvrirJournal(j, kNom), 0);
    plat::Ajouter(j, "un\n");
    EXPECT_EQ(Contenu(), "") << "nothing before the flush";
    EXPECT_EQ(plat::ViderJournal(j), 0);
    EXPECT_EQ(Contenu(), "un\n");

    const std::string gros(plat::kTailleTamponJournal, 'x');
    plat::Ajouter(j, gros);
    EXPECT_EQ(Contenu().size(), 3 + gros.size()) << "a full buffer goes out on its own";
    plat::Ajouter(j, "fin\n");
    plat::FermerJournal(j);
    plat::FermerJournal(j);
    EXPECT_TRUE(Contenu() == "un\n" + gros + "fin\n");

    ASSERT_EQ(plat::OuvrirJournal(j, kNom), 0);
    plat::Ajouter(j, "suite\n");
    plat::FermerJournal(j);
    EXPECT_TRUE(Contenu() == "un\n" + gros + "fin\nsuite\n") << "written after the end";
}

TEST(JournalAjout, UnCheminImpossibleDonneLErreurEtLeJournalResteMuet) {
    essai::DossierTemporaire dossier("journal");
    plat::JournalAjout j;
    EXPECT_EQ(plat::OuvrirJournal(j, "absent/trace.txt"), ENOENT);
    plat::Ajouter(j, "perdu\n");
    EXPECT_EQ(plat::ViderJournal(j), 0);
    plat::FermerJournal(j);
    EXPECT_FALSE(std::filesystem::exists("absent"));
}

}  // namespace

// The file service seen from the DAI: loads through the booted loader, against kestran's store,
// and the raw capture of what the DAI sends while kestran idles.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "sim/hex.h"
#include "tests/e2e/systeme.h"
#include "tests/e2e/verifications.h"
#include "tests/faults/autre_utilisateur.h"

namespace e2e {
namespace {

constexpr int kPtrCour = 3;  // header field of TOC

TEST(ServiceE2e, ChargementsParNomSuivantRefusEtChecksumFaux) {
    std::vector<daisim::FichierDai> fichiers = daisim::MagasinDemo();               // records 2, 3, 4
    fichiers.push_back({"CASSE", 3, 4, {daisim::Texte("DONNEES ABIMEES")}, true});  // record 5
    Systeme s;
    if (!DemarrerOuPasser(s, fichiers, 10)) return;

    ASSERT_EQ(s.ServirApresBoot(), "");

    // By name: the file's two blocks, and the cursor on the entry after it.
    auto c = ChargerEtComparer(s, "load 0 BONJOUR 2", "00001", 20);
    EXPECT_EQ(ChampToc(s.Lire("TOC"), 1, kPtrCour), 3);

    // The next file of type 0, in two blocks.
    c = ChargerEtComparer(s, "load 0 \"\" 2", "00002", 20);
    ASSERT_TRUE(c);
    EXPECT_EQ((*c)["requete"].s, "050E0130000F");
    EXPECT_EQ(ChampToc(s.Lire("TOC"), 1, kPtrCour), 4);

    // A name that matches nothing: kestran answers RBLK with a refused block, and goes on.
    s.Commande("load 5 NOPE");
    c = s.Attendre("chargement", 20);
    ASSERT_TRUE(c);
    EXPECT_FALSE((*c)["reussi"].b);
    ASSERT_EQ((*c)["blocs"].size(), 1u);
    const Json& refus = (*c)["blocs"][0];
    EXPECT_FALSE(refus["reussi"].b);
    EXPECT_EQ(refus["a"].s, "0x02");
    EXPECT_EQ(refus["longueur_annoncee"].n, 0);
    EXPECT_FALSE(refus["checksum_longueur_ok"].b);
    EXPECT_EQ(ChampToc(s.Lire("TOC"), 1, kPtrCour), 4);

    ChargerEtComparer(s, "load 2 \"\" 2", "00003", 20);

    // A stored block with a bad checksum: the DAI receives it and sees the failure; kestran
    // says so and stops before it closes the dialogue, so the DAI's call runs into its limit.
    s.Commande("load 3 CASSE");
    c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_FALSE((*c)["reussi"].b);
    ASSERT_EQ((*c)["blocs"].size(), 1u);
    EXPECT_FALSE((*c)["blocs"][0]["checksum_bloc_ok"].b);
    EXPECT_EQ((*c)["blocs"][0]["octets"].s, daisim::HexOctets(daisim::Texte("DONNEES ABIMEES")));
    const auto fin = s.FinKestran(30);
    ASSERT_TRUE(fin);
    EXPECT_NE(*fin, 0);
    // The stop notice, as kestran leaves it on its standard error once the screen is closed.
    const std::string arret = s.Lire("kestran.err");
    EXPECT_NE(arret.find("STOP"), std::string::npos) << arret;
    EXPECT_NE(arret.find("hecksum erroné"), std::string::npos) << arret;
}

// A store kestran may read but not write (another user's, a read-only medium): it says so at
// start, serves every load, the cursor kept in memory so that loads without a name go on in
// catalogue order, and leaves TOC as it was. As root the program runs as nobody, for whom the
// folder and its files are root's; otherwise TOC itself is made read-only.
TEST(ServiceE2e, MagasinEnLectureSeuleServiAvecLeCurseurEnMemoire) {
    Systeme s;
    const faute::ProgrammeAtteignable& k = faute::PourUnAutreUtilisateur(KESTRAN_BIN);
    if (!k.raison.empty()) GTEST_SKIP() << k.raison;
    const bool root = ::geteuid() == 0;
    if (root) {
        s.programmeKestran = "setpriv --reuid=65534 --regid=65534 --clear-groups " + k.chemin;
        s.parentDossier = "/tmp";
    }
    s.avantKestran = [root](const std::string& dossier, const std::string& ligne) {
        if (root) {
            ::chmod(dossier.c_str(), 0755);
            ::chmod(ligne.c_str(), 0666);
        } else {
            ::chmod((dossier + "/TOC").c_str(), 0444);
        }
    };
    if (!DemarrerOuPasser(s, daisim::MagasinDemo(), 10)) return;
    const std::string toc = s.Lire("TOC");
    // The notice heads the work page until a boot clears it: the listing shows that page.
    s.Touche("l");
    EXPECT_TRUE(AttendreTexte(s.tmux, "catalogue en lecture seule : le curseur n'est pas enregistr", 10))
        << Ecran(s.tmux);
    ASSERT_EQ(s.ServirApresBoot(), "");

    // BONJOUR by name, then the next file of type 0 from the cursor in memory: DAMIER.
    ChargerEtComparer(s, "load 0 BONJOUR 2", "00001", 20);
    ChargerEtComparer(s, "load 0 \"\" 2", "00002", 20);
    EXPECT_EQ(s.Lire("TOC"), toc);
    EXPECT_FALSE(s.FinKestran(0.5)) << s.Lire("kestran.err");
}

TEST(CaptureE2e, LesOctetsDuDaiAuMenuVontDansFicdai) {
    Systeme s;
    if (!DemarrerOuPasser(s, daisim::MagasinDemo())) return;
    // Every byte value is captured as it is, 27 and control bytes included.
    s.Commande("send 41 42 00 FF 1B 0D 0A 06");
    ASSERT_TRUE(s.Attendre("commande", 30));
    ASSERT_TRUE(s.AttendreTaille("FICDAI.TXT", 8, 20)) << "the bytes reach the capture";
    s.Touche("Escape");
    QuitterAvecZero(s, 30);
    EXPECT_EQ(s.Lire("FICDAI.TXT"), std::string("AB\x00\xFF\x1B\r\n\x06", 8));
}

}  // namespace
}  // namespace e2e

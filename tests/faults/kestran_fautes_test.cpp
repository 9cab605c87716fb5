// kestran when the line, the disk or the files fail under it: it ends with its message and an
// error status, keeps every byte it captured, and gives the terminal back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/faults/autre_utilisateur.h"
#include "tests/faults/magasin_fautes.h"
#include "tests/faults/programme_pty.h"
#include "tests/platform/pty_test.h"

namespace faute {
namespace {

constexpr uint8_t kENQ = 5, kACK = 6;
const Octets kCapture{'A', 'B', 0, 27, 0xFF, '\r'};
constexpr int kAttenteMs = static_cast<int>(kAttente * 1000);

// The DAI's end of the cable.
bool AttendreOctet(const essai::Pty& ligne, uint8_t attendu, double secondes) {
    const auto t0 = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(secondes)) {
        for (uint8_t o : ligne.Lire(100)) {
            if (o == attendu) return true;
        }
    }
    return false;
}

class KestranEnFaute : public ::testing::Test {
protected:
    Dossier dossier;
    essai::Pty ligne;
    // The device's other end once the cable is pulled, let go after kestran has gone.
    struct Garde {
        int fd = -1;
        ~Garde() {
            if (fd >= 0) ::close(fd);
        }
    } garde;
    ProgrammePty kestran;

    void Demarrer(const std::function<void()>& avantExec = {}, const std::string& binaire = KESTRAN_BIN) {
        ASSERT_FALSE(ligne.nom.empty());
        ASSERT_TRUE(Lancer(kestran, {binaire, "--port", ligne.nom}, dossier.chemin, avantExec));
        ASSERT_TRUE(AttendreSortie(kestran, "Affectation des touches", kAttente)) << kestran.sortie;
    }
    // As another user (nobody, when the tests run as root), from a copy of kestran that user can
    // reach; false when there is none, and the test skips.
    bool DemarrerCommeUnAutre() {
        const ProgrammeAtteignable& k = PourUnAutreUtilisateur(KESTRAN_BIN);
        if (!k.raison.empty()) return false;
        ::chmod(ligne.nom.c_str(), 0666);
        Demarrer(CommeUnAutreUtilisateur, k.chemin);
        return true;
    }
    // Bytes sent while kestran idles, once they are all in FICDAI.TXT.
    void Capturer(const Octets& octets) {
        ligne.Ecrire(octets);
        const auto t0 = std::chrono::steady_clock::now();
        while (LireFichier(dossier / "FICDAI.TXT").size() < octets.size() &&
               std::chrono::steady_clock::now() - t0 < std::chrono::duration<double>(kAttente))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The cable pulled. The test keeps the device's other end open, so that its number is not
    // given to another terminal opened meanwhile (by a test beside this one) that kestran would
    // take for its line come back.
    void CouperLigne() {
        garde.fd = ::open(ligne.nom.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(garde.fd, 0);
        ligne.Fermer();
    }
    // The service started, a LOAD served, an RBLK begun and `octets` bytes of its block taken.
    void EnPleinBloc(int octets) {
        EcrireTOC(dossier / "TOC", {Entree(1, 42, "JEU")});
        EcrireFichier(dossier / "00042", FichierDonnees(2000));
        Taper(kestran, "g");
        ASSERT_TRUE(AttendreSortie(kestran, "GererFichiers", kAttente));
        ligne.Ecrire(Octets{kENQ});
        ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
        ligne.Ecrire(Load(1, "JEU"));
        ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
        ligne.Ecrire(Octets{kENQ});
        ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
        ligne.Ecrire(Rblk());
        ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
        for (int i = 0; i < octets; ++i) {
            ligne.Ecrire(Octets{kACK});
            ASSERT_FALSE(ligne.Lire(kAttenteMs).empty()) << "octet " << i << " du bloc";
        }
    }
    // The cable gone: kestran waits for the device to come back; Escape gives the wait up.
    void QuitterLAttenteDeLaLigne() {
        ASSERT_TRUE(AttendreSortie(kestran, "En attente du retour de", kAttente)) << kestran.sortie;
        Taper(kestran, "\x1b");
    }
    void FinAvecErreur(const std::string& message) {
        ASSERT_TRUE(AttendreFin(kestran, kAttente)) << "kestran tourne encore";
        ASSERT_TRUE(WIFEXITED(kestran.statut)) << "fin par le signal " << WTERMSIG(kestran.statut);
        EXPECT_NE(WEXITSTATUS(kestran.statut), 0);
        EXPECT_NE(kestran.sortie.find(message), std::string::npos)
            << kestran.sortie.substr(kestran.sortie.size() > 600 ? kestran.sortie.size() - 600 : 0);
        EXPECT_TRUE(TerminalRendu(kestran));
    }
};

TEST_F(KestranEnFaute, LignePerdueAuReposAttendPuisEchapFinitEnGardantLaCapture) {
    Demarrer();
    Capturer(kCapture);
    CouperLigne();
    QuitterLAttenteDeLaLigne();
    FinAvecErreur("Liaison série perdue");
    EXPECT_EQ(LireFichier(dossier / "FICDAI.TXT"), kCapture);
}

TEST_F(KestranEnFaute, LignePerdueEnPleinBootAttendPuisEchapFinitEnGardantLaCapture) {
    Demarrer();
    Capturer(kCapture);
    Taper(kestran, "r");
    Taper(kestran, "b");
    // A few characters of the boot line, paced by kestran, then the cable goes.
    Octets recu;
    while (recu.size() < 10) {
        const Octets o = ligne.Lire(kAttenteMs);
        if (o.empty()) break;
        recu.insert(recu.end(), o.begin(), o.end());
    }
    ASSERT_GE(recu.size(), 10u);
    CouperLigne();
    QuitterLAttenteDeLaLigne();
    FinAvecErreur("Liaison série perdue");
    EXPECT_EQ(LireFichier(dossier / "FICDAI.TXT"), kCapture);
}

TEST_F(KestranEnFaute, LignePerdueEnPleinBlocAttendPuisEchapFinitEnGardantLaCapture) {
    Demarrer();
    Capturer(kCapture);
    EnPleinBloc(10);
    CouperLigne();
    QuitterLAttenteDeLaLigne();
    FinAvecErreur("Liaison série perdue");
    EXPECT_EQ(LireFichier(dossier / "FICDAI.TXT"), kCapture);
}

class KestranSignal : public KestranEnFaute, public ::testing::WithParamInterface<int> {};

TEST_P(KestranSignal, SignalDeFinEnPleinBlocRendLeTerminalEtLaCapture) {
    Demarrer();
    Capturer(kCapture);
    EnPleinBloc(10);
    ASSERT_EQ(::kill(kestran.pid, GetParam()), 0);
    FinAvecErreur("signal");
    EXPECT_EQ(LireFichier(dossier / "FICDAI.TXT"), kCapture);
}

INSTANTIATE_TEST_SUITE_P(FinDemandee, KestranSignal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A file-size limit stands for the full disk: it needs no mount, and works unprivileged.
TEST_F(KestranEnFaute, DisquePleinPourLaCaptureLeDitEtGardeCeQuiEstEcrit) {
    constexpr rlim_t kLimite = 16;
    // kestran itself turns the limit's signal into a failing write.
    Demarrer([] {
        const rlimit r{kLimite, kLimite};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    Octets flot(40);
    for (size_t i = 0; i < flot.size(); ++i)
        flot[i] = static_cast<uint8_t>('a' + i % 26);
    ligne.Ecrire(flot);
    FinAvecErreur("FICDAI.TXT");
    EXPECT_EQ(LireFichier(dossier / "FICDAI.TXT"), Octets(flot.begin(), flot.begin() + kLimite));
}

// A second kestran on the same port would share the line; one on another port in the same
// folder would interleave its capture with the first's. Both are refused, naming what is taken,
// and the first goes on serving the line.
TEST_F(KestranEnFaute, SecondKestranSurLeMemePortOuDansLeMemeDossierEstRefuse) {
    Demarrer();
    essai::Pty autreLigne;
    ASSERT_FALSE(autreLigne.nom.empty());
    struct Cas {
        const char* nom;
        std::string port;
        const char* message;
    };
    const Cas cas[] = {
        {"même port", ligne.nom, "autre programme"},
        {"même dossier, autre port", autreLigne.nom, "FICDAI.TXT est d"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ProgrammePty second;
        ASSERT_TRUE(Lancer(second, {KESTRAN_BIN, "--port", c.port}, dossier.chemin));
        ASSERT_TRUE(AttendreFin(second, kAttente));
        ASSERT_TRUE(WIFEXITED(second.statut));
        EXPECT_EQ(WEXITSTATUS(second.statut), 1);
        EXPECT_NE(second.sortie.find(c.message), std::string::npos) << second.sortie;
        EXPECT_TRUE(TerminalRendu(second));
    }
    Capturer(kCapture);
    EXPECT_EQ(LireFichier(dossier / "FICDAI.TXT"), kCapture);
    Taper(kestran, "\x1b");
    ASSERT_TRUE(AttendreFin(kestran, kAttente));
    EXPECT_TRUE(WIFEXITED(kestran.statut) && WEXITSTATUS(kestran.statut) == 0);
}

// A folder kestran may not write in: it starts all the same, with the capture off, says so once,
// and takes the line's bytes without writing them.
TEST_F(KestranEnFaute, DossierEnLectureSeuleCaptureCoupeeEtUnAvis) {
    EcrireTOC(dossier / "TOC", {Entree(1, 42, "JEU")});
    struct LectureSeule {
        std::string chemin;
        explicit LectureSeule(std::string c) : chemin(std::move(c)) { ::chmod(chemin.c_str(), 0555); }
        ~LectureSeule() { ::chmod(chemin.c_str(), 0777); }  // so that the folder can go
    } lectureSeule(dossier.chemin);
    if (!DemarrerCommeUnAutre()) GTEST_SKIP() << PourUnAutreUtilisateur(KESTRAN_BIN).raison;
    EXPECT_TRUE(AttendreSortie(kestran, "Capture coup", kAttente)) << kestran.sortie;
    ligne.Ecrire(kCapture);
    Taper(kestran, "\x1b");
    ASSERT_TRUE(AttendreFin(kestran, kAttente)) << "kestran tourne encore";
    ASSERT_TRUE(WIFEXITED(kestran.statut));
    EXPECT_EQ(WEXITSTATUS(kestran.statut), 0) << kestran.sortie;
    EXPECT_TRUE(TerminalRendu(kestran));
    EXPECT_FALSE(std::filesystem::exists(dossier / "FICDAI.TXT"));
}

TEST_F(KestranEnFaute, FichierDeDonneesIlliblePourLeServiceLeDitEtContinue) {
    EcrireTOC(dossier / "TOC", {Entree(1, 42, "JEU")});
    EcrireFichier(dossier / "00042", FichierDonnees(20));
    ::chmod((dossier / "00042").c_str(), 0);
    ::chmod((dossier / "TOC").c_str(), 0666);
    if (!DemarrerCommeUnAutre()) GTEST_SKIP() << PourUnAutreUtilisateur(KESTRAN_BIN).raison;
    Taper(kestran, "g");
    ASSERT_TRUE(AttendreSortie(kestran, "GererFichiers", kAttente));
    const size_t depuis = TailleSortie(kestran);
    ligne.Ecrire(Octets{kENQ});
    ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
    ligne.Ecrire(Load(1, "JEU"));
    ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
    EXPECT_TRUE(AttendreSortie(kestran, "Impossible d'ouvrir le fichier 00042", kAttente, depuis));
    // The block the DAI then asks for is refused (a length the DAI rejects), and the service
    // goes on; it leaves on Escape as ever.
    ligne.Ecrire(Octets{kENQ});
    ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
    ligne.Ecrire(Rblk());
    ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
    for (int i = 0; i < 3; ++i) {
        ligne.Ecrire(Octets{kACK});
        ASSERT_FALSE(ligne.Lire(kAttenteMs).empty()) << "octet " << i << " du refus";
    }
    ligne.Ecrire(Octets{15});
    EXPECT_TRUE(AttendreOctet(ligne, kACK, kAttente));
    EXPECT_TRUE(AttendreSortie(kestran, "Aucun fichier ouvert", kAttente, depuis));
    const size_t avantMenu = TailleSortie(kestran);
    Taper(kestran, "\x1b");  // leaves the service (the menu page comes back)
    ASSERT_TRUE(AttendreSortie(kestran, "Affectation", kAttente, avantMenu));
    Taper(kestran, "\x1b");
    ASSERT_TRUE(AttendreFin(kestran, kAttente));
    EXPECT_TRUE(WIFEXITED(kestran.statut));
    EXPECT_TRUE(TerminalRendu(kestran));
}

// A catalogue kestran may read but not write (another user's store): it says so once at start,
// steps and serves loads with the cursor in memory, and leaves TOC as it was. One it may not even
// read still ends the run, naming the file.
TEST_F(KestranEnFaute, CatalogueEnLectureSeuleServiAvecLeCurseurEnMemoire) {
    EcrireTOC(dossier / "TOC", {Entree(1, 42, "JEU"), Entree(1, 43, "AUTRE")});
    EcrireFichier(dossier / "00042", FichierDonnees(20));
    EcrireFichier(dossier / "00043", FichierDonnees(20));
    const Octets toc = LireFichier(dossier / "TOC");
    ::chmod((dossier / "TOC").c_str(), 0444);
    if (!DemarrerCommeUnAutre()) GTEST_SKIP() << PourUnAutreUtilisateur(KESTRAN_BIN).raison;
    Taper(kestran, "d");  // the first entry, and the cursor onto the second
    EXPECT_TRUE(AttendreSortie(kestran, "catalogue en lecture seule : le curseur n'est pas enregistr", kAttente))
        << kestran.sortie;
    ASSERT_TRUE(AttendreSortie(kestran, "JEU", kAttente)) << kestran.sortie;
    Taper(kestran, "g");
    ASSERT_TRUE(AttendreSortie(kestran, "GererFichiers", kAttente));
    const size_t depuis = TailleSortie(kestran);
    ligne.Ecrire(Octets{kENQ});
    ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
    ligne.Ecrire(Load(1, ""));  // from the cursor kept in memory: the second entry
    ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
    EXPECT_TRUE(AttendreSortie(kestran, "Nom DOS : 00043", kAttente, depuis)) << kestran.sortie.substr(depuis);
    EXPECT_EQ(LireFichier(dossier / "TOC"), toc);
    Taper(kestran, "\x1b");
    ASSERT_TRUE(AttendreSortie(kestran, "Affectation", kAttente, depuis));
    Taper(kestran, "\x1b");
    ASSERT_TRUE(AttendreFin(kestran, kAttente));
    EXPECT_TRUE(WIFEXITED(kestran.statut) && WEXITSTATUS(kestran.statut) == 0) << kestran.sortie;
    EXPECT_TRUE(TerminalRendu(kestran));
}

TEST_F(KestranEnFaute, CatalogueIllisibleFinitLaSessionEnNommantTOC) {
    EcrireTOC(dossier / "TOC", {Entree(1, 42, "JEU")});
    EcrireFichier(dossier / "00042", FichierDonnees(20));
    ::chmod((dossier / "TOC").c_str(), 0);
    if (!DemarrerCommeUnAutre()) GTEST_SKIP() << PourUnAutreUtilisateur(KESTRAN_BIN).raison;
    Taper(kestran, "g");
    ASSERT_TRUE(AttendreSortie(kestran, "GererFichiers", kAttente));
    ligne.Ecrire(Octets{kENQ});
    ASSERT_TRUE(AttendreOctet(ligne, kACK, kAttente));
    ligne.Ecrire(Load(1, "JEU"));
    FinAvecErreur("TOC");
}

// The refusals that need no screen come before it is taken: a second kestran in this folder
// never draws its menu.
TEST_F(KestranEnFaute, SecondKestranDansLeMemeDossierRefuseAvantDePrendreLEcran) {
    Demarrer();
    essai::Pty autreLigne;
    ASSERT_FALSE(autreLigne.nom.empty());
    ProgrammePty second;
    ASSERT_TRUE(Lancer(second, {KESTRAN_BIN, "--port", autreLigne.nom}, dossier.chemin));
    ASSERT_TRUE(AttendreFin(second, kAttente));
    EXPECT_NE(second.sortie.find("FICDAI.TXT est d"), std::string::npos) << second.sortie;
    EXPECT_EQ(second.sortie.find("Affectation"), std::string::npos) << second.sortie;
    EXPECT_EQ(second.sortie.find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
}

// A folder with no catalogue: said at start, with the way to make one.
TEST_F(KestranEnFaute, SansCatalogueLeDitAuDemarrageAvecLeMoyenDEnFaire) {
    Demarrer();
    Taper(kestran, "g");
    ASSERT_TRUE(AttendreSortie(kestran, "Pas de catalogue TOC dans ce dossier", kAttente)) << kestran.sortie;
    EXPECT_TRUE(AttendreSortie(kestran, "tombril import", kAttente)) << kestran.sortie;
    EXPECT_FALSE(std::filesystem::exists(dossier / "TOC"));
}

}  // namespace
}  // namespace faute

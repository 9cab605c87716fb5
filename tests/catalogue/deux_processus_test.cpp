// Two programs on one TOC: a child process holds the file in the middle of an operation while
// the test, in the parent, tries the other kinds of operation.
#include <sys/wait.h>
#include <unistd.h>

#include "catalogue/vues.h"
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

class DeuxProcessus : public EssaiCatalogue {
protected:
    // Starts a child that runs `operation` on fresh doubles; at its first keyboard poll the child
    // (holding TOC) says so through a pipe and waits until Liberer().
    void LancerEnfant(std::function<void()> operation, std::function<void()> avantDeSignaler = {}) {
        int pret[2], reprise[2];
        ASSERT_EQ(::pipe(pret), 0);
        ASSERT_EQ(::pipe(reprise), 0);
        enfant_ = ::fork();
        ASSERT_GE(enfant_, 0);
        if (enfant_ == 0) {
            plat::Doubles& d = plat::InstallerDoubles();
            bool signale = false;
            d.clavier.avantLecture = [&](plat::FakeClavier& c, long) {
                if (signale) return;
                signale = true;
                if (avantDeSignaler) avantDeSignaler();
                char o = 1;
                if (::write(pret[1], &o, 1) != 1 || ::read(reprise[0], &o, 1) != 1) ::_exit(3);
                c.Taper(" ");
            };
            operation();
            ::_exit(0);
        }
        ::close(pret[1]);
        ::close(reprise[0]);
        reprise_ = reprise[1];
        char o;
        ASSERT_EQ(::read(pret[0], &o, 1), 1);
        ::close(pret[0]);
    }
    int Liberer() {
        char o = 1;
        EXPECT_EQ(::write(reprise_, &o, 1), 1);
        ::close(reprise_);
        int etat = 0;
        ::waitpid(enfant_, &etat, 0);
        return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    }
    double Attente(const std::function<void()>& operation) {
        const double debut = doubles_->horloge.t;
        operation();
        return doubles_->horloge.t - debut;
    }
    static bool Refus() { return Ecran().find("autre programme") != std::string::npos; }
    pid_t enfant_ = -1;
    int reprise_ = -1;
};

// The child stays at the pause of a listing; it first ran a step nested inside the listing. What
// the listing shows was read before its first line, so the pause holds no lock: updates, reads
// and appends of the other program go through at once.
TEST_F(DeuxProcessus, UneListeEnPauseNeTientAucunVerrou) {
    Catalogue(41);
    Curseur(2);
    LancerEnfant([] { cat::ListerTOC(cat::kVuesTombril); }, [] { cat::LectureTOC(0, cat::kVuesTombril); });
    EXPECT_EQ(LireFichier("TOC")[6], 3) << "the nested step moved the cursor";

    EXPECT_LT(Attente([] { cat::LectureTOC(0, cat::kVuesKestran); }), 1.0);
    EXPECT_FALSE(Refus()) << Ecran();
    EXPECT_EQ(Entete().PtrCour, 4);
    cat::EnregTOC e = Entree(1, 1, "PENDANT");
    EXPECT_TRUE(cat::AjouterEnreg(e)) << "an import during the pause is not refused";
    EXPECT_EQ(cat::RechercherEnreg(1, "C"), 4);

    EXPECT_EQ(Liberer(), 0);
}

// The child is in the middle of a forward step, holding an exclusive lock.
TEST_F(DeuxProcessus, UneMiseAJourEnCoursExclutToutAutreOuverture) {
    Catalogue(3);
    LancerEnfant([] { cat::LectureTOC(0, cat::kVuesTombril); });
    const Octets avant = LireFichier("TOC");
    cat::EnregTOC e = Entree(1, 1, "REFUSE");
    cat::EnregTOC lu;
    EXPECT_FALSE(cat::AjouterEnreg(e));
    EXPECT_FALSE(cat::LireEnreg(2, lu));
    EXPECT_FALSE(cat::SupprimerEnreg(2));
    EXPECT_FALSE(cat::CreerTOCVierge());
    EXPECT_EQ(cat::RechercherEnreg(1, ""), -1);
    EXPECT_EQ(cat::RechercherSansNom(1), -1);
    EXPECT_TRUE(Refus());
    EXPECT_EQ(LireFichier("TOC"), avant);
    EXPECT_EQ(Liberer(), 0);
    EXPECT_EQ(Entete().PtrCour, 2) << "the child's step went through";
}

}  // namespace
}  // namespace essai

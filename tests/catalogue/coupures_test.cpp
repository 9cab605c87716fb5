// An append or a removal cut off by a failing disk: a write refused at each of its writes in
// turn (a failing file layer), or the file-size limit reached in the middle of the new record.
// The catalogue is then byte for byte as it was, or correctly changed, never broken.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "catalogue/noyau.h"
#include "catalogue/vues.h"
#include "platform/fichier.h"
#include "tests/catalogue/outils.h"
#include "tests/commun/invariants_toc.h"

namespace essai {
namespace {

// Fails the call numbered gEchec (from 1) among the writes and flushes of TOC; every other call
// goes through.
int gAppels = 0;
int gEchec = 0;
int FauteToc(const plat::Fichier& f, int64_t, size_t) {
    if (f.nom != cat::kFichierTOC) return 0;
    return ++gAppels == gEchec ? ENOSPC : 0;
}

class Coupures : public EssaiCatalogue {
protected:
    void TearDown() override {
        plat::PoserFauteEcriture(nullptr);
        EssaiCatalogue::TearDown();
    }
    // Runs `operation` with the call numbered `echec` failing (0: none); the number of calls.
    static int AvecEchec(int echec, const std::function<cat::Resultat()>& operation, cat::Resultat& r) {
        gAppels = 0;
        gEchec = echec;
        plat::PoserFauteEcriture(FauteToc);
        r = operation();
        plat::PoserFauteEcriture(nullptr);
        return gAppels;
    }
};

TEST_F(Coupures, AjoutAvecChaqueEcritureEnEchecTourATour) {
    struct Cas {
        const char* nom;
        int entrees;  // -1: no TOC at all
    };
    for (const Cas& c : {Cas{"no TOC", -1}, Cas{"blank", 0}, Cas{"one entry", 1}, Cas{"five entries", 5}}) {
        std::filesystem::remove(cat::kFichierTOC);
        if (c.entrees >= 0) Catalogue(c.entrees);
        const Octets avant = LireFichier(cat::kFichierTOC);
        const int nbAvant = c.entrees < 0 ? 0 : c.entrees;
        // Writes, then the flush; call 0 fails nothing.
        int appels = 0;
        for (int echec = 0; echec <= appels; ++echec) {
            SCOPED_TRACE(std::string(c.nom) + ", call " + std::to_string(echec) + " failing");
            EcrireFichier(cat::kFichierTOC, avant);
            if (c.entrees < 0) std::filesystem::remove(cat::kFichierTOC);
            cat::EnregTOC e = Entree(3, 99, "NOUVEAU");
            cat::Resultat r;
            const int n = AvecEchec(
                echec, [&] { return cat::Ajouter(e); }, r);
            const Octets apres = LireFichier(cat::kFichierTOC);
            EXPECT_EQ(InvariantsTOC(apres), "");
            if (echec == 0) {
                EXPECT_TRUE(r.Bon()) << r.texte;
                EXPECT_EQ(Entete().NbFic, nbAvant + 1);
                appels = n;
                continue;
            }
            EXPECT_EQ(r.raison, cat::Raison::ErreurSysteme);
            EXPECT_NE(r.texte.find("disque plein"), std::string::npos) << r.texte;
            if (echec == appels) {
                // The flush failed after every write went through: the entry is there.
                EXPECT_TRUE(r.ecrit);
                EXPECT_EQ(Entete().NbFic, nbAvant + 1);
            } else {
                EXPECT_FALSE(r.ecrit);
                EXPECT_EQ(apres, avant) << "a refused write leaves the catalogue as it was";
            }
        }
    }
}

// A header whose last entry is at IndexLibre or past it: an append would write over it.
TEST_F(Coupures, AjoutOuIndexLibreTientLaDerniereEntreeRefuse) {
    for (int decalage : {0, 1}) {
        SCOPED_TRACE("PtrFin = IndexLibre + " + std::to_string(decalage));
        std::filesystem::remove(cat::kFichierTOC);
        Catalogue(3);
        Octets o = LireFichier(cat::kFichierTOC);
        o[0] = static_cast<uint8_t>(4 - decalage);  // IndexLibre 4 or 3; PtrFin stays 4
        EcrireFichier(cat::kFichierTOC, o);
        cat::EnregTOC e = Entree(3, 99, "NOUVEAU");
        const cat::Resultat r = cat::Ajouter(e);
        EXPECT_EQ(r.raison, cat::Raison::Endommage) << r.texte;
        EXPECT_EQ(LireFichier(cat::kFichierTOC), o);
    }
}

// An append cut before its header left the last entry pointing at the new record; removing that
// last entry must end the list at the one before it.
TEST_F(Coupures, RetraitDeLaDerniereEntreeApresUnAjoutCoupe) {
    Catalogue(3);  // records 2, 3, 4
    Octets o = LireFichier(cat::kFichierTOC);
    cat::EnregTOC nouvelle = Entree(1, 99, "COUPE");
    nouvelle.PtrPrec = 4;
    nouvelle.PtrSuiv = 5;
    Ajouter(o, nouvelle);  // record 5, past IndexLibre
    o[3 * 70 + 2] = 5;     // record 4's PtrSuiv
    EcrireFichier(cat::kFichierTOC, o);
    ASSERT_TRUE(cat::Supprimer(4).Bon());
    EXPECT_EQ(Champs(Entete()), (std::vector<int>{5, 2, 3, 3, 2}));
    EXPECT_EQ(EntreeLue(3).PtrSuiv, 3);
    EXPECT_EQ(EntreeLue(5).PtrPrec, 4) << "the stale record is not touched";
    EXPECT_EQ(InvariantsTOC(LireFichier(cat::kFichierTOC)), "");
}

TEST_F(Coupures, RetraitAvecChaqueEcritureEnEchecTourATour) {
    for (int16_t retire : {2, 4, 6}) {  // the first, an inner and the last of five
        Catalogue(5);
        const Octets avant = LireFichier(cat::kFichierTOC);
        int appels = 0;
        for (int echec = 0; echec <= appels; ++echec) {
            SCOPED_TRACE("record " + std::to_string(retire) + ", call " + std::to_string(echec) + " failing");
            EcrireFichier(cat::kFichierTOC, avant);
            cat::Resultat r;
            const int n = AvecEchec(
                echec, [&] { return cat::Supprimer(retire); }, r);
            EXPECT_EQ(InvariantsTOC(LireFichier(cat::kFichierTOC)), "");
            if (echec == 0) {
                EXPECT_TRUE(r.Bon()) << r.texte;
                EXPECT_EQ(Entete().NbFic, 4);
                appels = n;
                continue;
            }
            EXPECT_FALSE(r.Bon());
            if (echec < appels) {
                EXPECT_EQ(LireFichier(cat::kFichierTOC), avant);
            }
        }
    }
}

// In a child process, since the limit and the ignored SIGXFSZ are the process's own.
TEST_F(Coupures, AjoutCoupeParLaLimiteDeTailleDuFichier) {
    for (int place : {0, 30, 69}) {  // bytes of the new record that fit under the limit
        std::filesystem::remove(cat::kFichierTOC);
        Catalogue(57);
        const Octets avant = LireFichier(cat::kFichierTOC);
        const pid_t enfant = ::fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlim_t limite = avant.size() + static_cast<size_t>(place);
            const rlimit rl{limite, limite};
            if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) ::_exit(3);
            cat::EnregTOC e = Entree(1, 200, "TROP");
            const cat::Resultat r = cat::Ajouter(e);
            ::_exit(r.raison == cat::Raison::ErreurSysteme && r.err == EFBIG ? 0 : 4);
        }
        int etat = 0;
        ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
        EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << place << " bytes: the failure is not reported";
        EXPECT_EQ(LireFichier(cat::kFichierTOC), avant) << place << " bytes";
        // And the catalogue still takes the next append.
        cat::EnregTOC e = Entree(1, 201, "ENSUITE");
        EXPECT_TRUE(cat::Ajouter(e).Bon());
        EXPECT_EQ(InvariantsTOC(LireFichier(cat::kFichierTOC)), "");
        EXPECT_EQ(Entete().NbFic, 58);
    }
}

// A read finds a missing TOC blank and leaves no file behind, also where none can be made.
TEST_F(Coupures, LesLecturesNeCreentJamaisLeCatalogue) {
    for (bool impossible : {false, true}) {
        SCOPED_TRACE(impossible ? "TOC a link into a missing folder" : "no TOC");
        if (impossible) std::filesystem::create_symlink("absent/TOC", cat::kFichierTOC);
        int16_t trouve = 0;
        EXPECT_TRUE(cat::Rechercher(1, "", trouve).Bon());
        EXPECT_EQ(trouve, -1);
        EXPECT_TRUE(cat::RechercherType(1, trouve).Bon());
        EXPECT_EQ(trouve, -1);
        cat::ListeTOC liste;
        EXPECT_TRUE(cat::LireListe(liste).Bon());
        EXPECT_TRUE(liste.absent);
        cat::LectureTOC(0, cat::kVuesKestran);
        cat::ListerTOC(cat::kVuesKestran);
        EXPECT_NE(Ecran().find("Pas de fichier"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(cat::kFichierTOC));
        EXPECT_EQ(std::filesystem::is_symlink(cat::kFichierTOC), impossible);
    }
}

}  // namespace
}  // namespace essai

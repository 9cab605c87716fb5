// An append on a disk that takes the first k writes and then refuses every one, the rollback's
// included: the order of the writes alone must leave a catalogue that verify passes, as the old
// list or as the old list with the trace of the cut append.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "catalogue/noyau.h"
#include "fabrique.h"
#include "platform/fichier.h"
#include "store/controle_liste.h"

namespace depot::test {
namespace {

int gAcceptees = 0;
int FauteApresK(const plat::Fichier& f, int64_t position, size_t) {
    if (f.nom != cat::kFichierTOC || position < 0) return 0;  // the flush is not a write
    return gAcceptees-- > 0 ? 0 : EIO;
}

cat::EnregTOC Entree(const std::string& nom, int16_t index) {
    cat::EnregTOC e;
    e.TypF = 1;
    e.Index = index;
    e.LgNom = static_cast<int16_t>(nom.size());
    e.NomFichier = cat::NomSur60(nom);
    return e;
}

ControleListe Controle() {
    cat::ListeTOC liste;
    std::vector<cat::EnregTOC> enregs;
    EXPECT_TRUE(cat::LireTout(liste, enregs).Bon());
    return ControlerListe(liste.entete, enregs);
}

class CoupuresAjout : public DossierTemporaire {
protected:
    void TearDown() override {
        plat::PoserFauteEcriture(nullptr);
        DossierTemporaire::TearDown();
    }
};

TEST_F(CoupuresAjout, DisqueQuiSArreteApresKEcritures) {
    for (int entrees : {0, 1, 4}) {
        std::filesystem::remove(cat::kFichierTOC);
        ASSERT_TRUE(cat::CreerVierge().Bon());
        for (int i = 0; i < entrees; ++i) {
            cat::EnregTOC e = Entree("F" + std::to_string(i), static_cast<int16_t>(i + 1));
            ASSERT_TRUE(cat::Ajouter(e).Bon());
        }
        const Octets avant = *Lire(cat::kFichierTOC);
        std::vector<int16_t> ordre;
        for (const cat::EntreeListe& e : Controle().entrees)
            ordre.push_back(e.numero);
        for (int k = 0; k <= 3; ++k) {
            SCOPED_TRACE(std::to_string(entrees) + " entries, " + std::to_string(k) + " writes taken");
            Ecrire(cat::kFichierTOC, avant);
            gAcceptees = k;
            plat::PoserFauteEcriture(FauteApresK);
            cat::EnregTOC e = Entree("NOUVEAU", 99);
            const cat::Resultat r = cat::Ajouter(e);
            plat::PoserFauteEcriture(nullptr);
            const ControleListe c = Controle();
            EXPECT_TRUE(c.problemes.empty()) << c.problemes.front();
            std::vector<int16_t> apres;
            for (const cat::EntreeListe& x : c.entrees)
                apres.push_back(x.numero);
            if (r.Bon()) {
                EXPECT_EQ(apres.size(), ordre.size() + 1);
                continue;
            }
            EXPECT_EQ(apres, ordre) << "the old list";
        }
    }
}

}  // namespace
}  // namespace depot::test

// Every row the fast load and the SAVE put on the work page is code page 437 text: a literal
// with accents printed without its conversion shows as two box-drawing glyphs ("R├⌐sultat").
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "base/nombres.h"
#include "base/protocole_dai.h"
#include "host/fileservice/sauvegarde.h"
#include "host/link/primitives_echange.h"
#include "tests/fileservice/banc_service.h"

namespace essai {
namespace {

// The bytes a page of this program may show: ASCII, the code page's accented letters and
// guillemets, and the glyphs of the rules, frames and bars.
std::string OctetEtranger(const std::string& ligne) {
    static const std::set<uint8_t> kGraphiques = {176, 186, 187, 188, 200, 201, 205, 219};
    for (const char c : ligne) {
        const auto o = static_cast<uint8_t>(c);
        const bool permis =
            (o >= 0x20 && o <= 0x7E) || (o >= 0x80 && o <= 0xA5) || o == 0xAE || o == 0xAF || kGraphiques.count(o);
        if (!permis) return "0x" + plat::Hexa2(o) + " in \"" + plat::Utf8De(ligne) + "\"";
    }
    return "";
}

// The rows of the work page, gathered while the service runs, before they scroll away.
struct Releve {
    std::set<std::string> lignes;
    void Lire() {
        for (int l = 1; l <= plat::kLignesTexte; ++l)
            lignes.insert(plat::TexteLigne(plat::P().ecran, 2, l));
    }
    void Verifier() const {
        for (const std::string& l : lignes)
            EXPECT_EQ(OctetEtranger(l), "");
    }
    bool Contient(const std::string& morceau) const {
        for (const std::string& l : lignes)
            if (l.find(morceau) != std::string::npos) return true;
        return false;
    }
};

TEST(TextePage, ChargementRapide) {
    const Octets donnees = Texte("0123456789ABCDEF");
    for (const int perte : {-1, 8}) {
        SCOPED_TRACE(perte < 0 ? "bloc reçu" : "octet perdu");
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        EcrireTOC({{42, 1, "JEU"}});
        Ecrire("00042", Fichier({Bloc(Texte("TETE")), Bloc(donnees)}));
        Requete bloc = RblkRapide();
        bloc.perteA = perte;
        PairDAI dai({Load(1, "JEU"), bloc, Eot()});
        Releve releve;
        banc.doubles->uart.surEtat = [&](plat::FakeUart&, long) { releve.Lire(); };
        ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
        releve.Lire();
        EXPECT_TRUE(releve.Contient(plat::Cp437("<-- Résultat (") + (perte < 0 ? "0)" : "3)"))) << banc.Page();
        releve.Verifier();
    }
}

// The end of each file served: its names, the bytes of its blocks (the leading block never goes
// to the DAI) and the time since its LOAD; a load given up, or a file refused, says none.
TEST(TextePage, BilanDeChaqueFichier) {
    struct Cas {
        const char* nom;
        std::vector<Requete> script;
        int lignes;
    } cas[] = {
        {"chargé", {Load(1, "JEU"), Rblk(), Eot()}, 1},
        {"abandonné", {Load(1, "JEU"), De(Requete::EchapAvantSO)}, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        EcrireTOC({{42, 1, "JEU"}});
        Ecrire("00042", Fichier({Bloc(Texte("TETE")), Bloc(Texte("0123456789ABCDEF"))}));
        PairDAI dai(c.script);
        banc.doubles->uart.surEtat = [&](plat::FakeUart&, long) { banc.doubles->horloge.Avancer(0.001); };
        ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
        const std::string fin = plat::Cp437("Fin de « JEU » (00042) : 16 octets en ");
        EXPECT_EQ(banc.Compter(fin), c.lignes) << banc.Page();
        for (const std::string& l : banc.Lignes()) {
            if (l.rfind(fin, 0) == 0) {
                EXPECT_NE(l.find(" s, "), std::string::npos) << "with its rate: " << l;
            }
        }
    }
}

// WOPEN, two WBLK and WCLOSE as the DAI sends them, each dialogue's bytes queued up to its SI;
// the second block is garbled in one of the cases, so that the refusal's rows are read too.
TEST(TextePage, Sauvegarde) {
    for (const bool faux : {false, true}) {
        SCOPED_TRACE(faux ? "bloc faussé" : "SAVE enregistré");
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        EcrireTOC({});
        Releve releve;
        banc.doubles->uart.surEtat = [&](plat::FakeUart&, long) { releve.Lire(); };
        const auto appel = [&](const Octets& octets, void (*servir)()) {
            // Its own scope, so that the exchange's state does not outlive the test.
            const dai::PorteeEchange echange;
            dai::OuvrirEchange();
            for (uint8_t o : octets)
                banc.doubles->uart.arrivee.push_back(o);
            banc.doubles->uart.arrivee.push_back(plat::kSI);
            servir();
            releve.Lire();
        };
        appel(ChampsWopen('0', "TEST"), fic::ServirWopen);
        appel(Bloc(Texte("AB")), fic::ServirWblk);
        Octets donnees = Bloc(Texte("10 PRINT"));
        if (faux) donnees.back() ^= 1;
        appel(donnees, fic::ServirWblk);
        appel({}, fic::ServirWclose);
        banc.doubles->uart.surEtat = nullptr;
        EXPECT_TRUE(releve.Contient(plat::Cp437("Résultat (") + (faux ? "2" : "0") + ") -->")) << banc.Page();
        EXPECT_TRUE(releve.Contient(plat::Cp437(faux ? "refusé" : "enregistré"))) << banc.Page();
        releve.Verifier();
    }
}

}  // namespace
}  // namespace essai

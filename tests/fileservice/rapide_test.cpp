// The streamed block (request code 5) against a scripted fast loader: the block's fate comes from
// the DAI's result byte, and a block refused, cut off, given up or lost with its line ends
// cleanly, never with a STOP.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "host/fileservice/bloc_rapide.h"
#include "host/link/choix_chargeur.h"
#include "tests/fileservice/banc_service.h"

namespace essai {
namespace {

const Octets kTete = Texte("TETE");
const Octets kJeu = Texte("0123456789ABCDEF");

void PreparerJeu() {
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Bloc(kTete), Bloc(kJeu)}));
}

Requete Perte(int rang) {
    Requete r = RblkRapide();
    r.perteA = rang;
    return r;
}

// The DAI's result decides; a failed block closes the file, drops the unsent output, and the EOT
// the DAI's program may send after it is answered quietly.
TEST(BlocRapide, LeResultatDuDaiDecide) {
    struct Cas {
        const char* nom;
        Requete bloc;
        int resultat;
        const char* ligne;  // on the page once; nullptr for none
    } cas[] = {
        {"bloc reçu", RblkRapide(), '0', nullptr},
        {"longueur perdue", Perte(1), '3', "bloc rapide incomplet côté DAI : octet perdu"},
        {"donnée perdue", Perte(8), '3', "bloc rapide incomplet côté DAI : octet perdu"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        PreparerJeu();
        PairDAI dai({Load(1, "JEU"), c.bloc, Eot()});
        ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
        ASSERT_EQ(dai.blocs.size(), 1u);
        EXPECT_EQ(dai.blocs[0].resultat, c.resultat);
        EXPECT_EQ(dai.dialoguesFermes, 3);
        const bool passe = c.resultat == '0';
        EXPECT_EQ(dai.blocs[0].reussi, passe);
        if (passe) {
            EXPECT_EQ(dai.blocs[0].octets, Bloc(kJeu));
        }
        EXPECT_EQ(banc.doubles->uart.sortiesVidees, passe ? 0 : 1);
        if (c.ligne) {
            EXPECT_EQ(banc.Compter(plat::Cp437(c.ligne)), 1) << banc.Page();
        }
        EXPECT_EQ(banc.Compter(plat::Cp437("EOT après un bloc refusé")), passe ? 0 : 1) << banc.Page();
        EXPECT_EQ(fic::Transfert().FicOuvert, 0);
    }
}

// Bytes that are no result byte (line noise) are passed over: the result after them decides.
TEST(BlocRapide, LeBruitAvantLeResultatEstIgnore) {
    Banc banc{Transport::Memoire};
    banc.doubles->uart.Recevoir({'x', 0x2F, 0xFF, '0'});
    fic::FluxBloc f;
    f.debut = banc.doubles->horloge.t;
    EXPECT_EQ(fic::AttendreResultat(f, dai::ReprisesLigne()), fic::IssueRapide::Passe) << banc.Page();
    EXPECT_EQ(banc.Compter(plat::Cp437("Résultat (")), 1) << banc.Page();
    EXPECT_EQ(banc.doubles->uart.sortiesVidees, 0);
}

// A DAI that says '0' once kestran has had to make up its count with filler has not got the
// block: the load is failed as for a lost byte.
TEST(BlocRapide, UnZeroApresLeRemplissageNEstPasUnSucces) {
    DossierTemporaire ici;
    Banc banc{Transport::Memoire};
    PreparerJeu();
    Requete bloc = Perte(8);
    bloc.resultatDit = '0';
    PairDAI dai({Load(1, "JEU"), bloc, Eot()});
    ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
    EXPECT_EQ(banc.Compter(plat::Cp437("bloc rapide incomplet côté DAI")), 1) << banc.Page();
    EXPECT_EQ(banc.Compter(plat::Cp437("EOT après un bloc refusé")), 1) << banc.Page();
    EXPECT_EQ(banc.doubles->uart.sortiesVidees, 1);
}

// The line is lost, or the operator presses Escape, while kestran waits for the DAI's result:
// the block is given up, nothing more goes out, the file is closed and the next LOAD is served
// from its start.
TEST(BlocRapide, LigneCoupeeOuEchapPendantLAttente) {
    for (const bool echap : {false, true}) {
        SCOPED_TRACE(echap ? "Escape" : "ligne perdue");
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        PreparerJeu();
        Requete muet = RblkRapide();
        muet.arretApres = 5;          // the DAI goes silent in the middle of the block
        muet.echaps = echap ? 2 : 0;  // the second one leaves the wait for the next ENQ
        PairDAI dai({Load(1, "JEU"), muet});
        size_t envoyesALaCoupure = 0;
        long coupee = -1;
        banc.doubles->uart.surEtat = [&](plat::FakeUart& u, long n) {
            // The operator then leaves the wait for the next ENQ.
            if (coupee >= 0 && n == coupee + 100) banc.doubles->clavier.touches.push_back(plat::kToucheEchap);
            // The ACKs of LOAD's ENQ and SI, of the block's ENQ and code, then the whole block.
            if (echap || coupee >= 0 || u.envoye.size() < 4 + Bloc(kJeu).size()) return;
            coupee = n;
            ++u.reprises;
            envoyesALaCoupure = u.envoye.size();
        };
        ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
        EXPECT_EQ(banc.Compter(plat::Cp437("Liaison perdue : bloc abandonné")), echap ? 0 : 1) << banc.Page();
        EXPECT_EQ(banc.Compter("Touche ESCAPE !"), echap ? 1 : 0) << banc.Page();
        if (!echap) {
            EXPECT_EQ(banc.doubles->uart.envoye.size(), envoyesALaCoupure) << "no filler into the new line";
        }
        EXPECT_EQ(banc.doubles->uart.sortiesVidees, 1);
        EXPECT_EQ(fic::Transfert().FicOuvert, 0);

        banc.doubles->uart.surEtat = nullptr;
        PairDAI suite({Load(1, "JEU"), RblkRapide(), Eot()});
        ASSERT_FALSE(banc.Servir(suite)) << banc.Page();
        ASSERT_EQ(suite.blocs.size(), 1u);
        EXPECT_EQ(suite.blocs[0].octets, Bloc(kJeu));
        EXPECT_EQ(suite.blocs[0].resultat, '0');
    }
}

std::vector<std::string> Dossier() {
    std::vector<std::string> noms;
    for (const auto& e : std::filesystem::directory_iterator("."))
        noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

// A loader that ends its block with SI where the result byte goes, after the whole block or
// early: the block cannot be judged, so the exchange is given up. The DAI gets its ACK to SI, the
// rest of the block is dropped from the line, its EOT brings no STOP, the store is left as it
// was, and its next load is served.
TEST(BlocRapide, SiSansResultatAbandonneLEchange) {
    Requete entier = RblkRapide();
    entier.sansResultat = true;
    Requete tot = Perte(1);  // the length checksum fails on the third byte: SI then
    tot.sansResultat = true;
    for (const auto& [nom, bloc] : {std::pair{"après le bloc", entier}, std::pair{"en tête du bloc", tot}}) {
        SCOPED_TRACE(nom);
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        PreparerJeu();
        const Octets toc = Lire("TOC");
        const std::vector<std::string> fichiers = Dossier();
        PairDAI dai({Load(1, "JEU"), bloc, Eot()});
        ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
        EXPECT_TRUE(dai.Fini()) << "the DAI got every answer it waited for";
        EXPECT_EQ(dai.dialoguesFermes, 3);
        EXPECT_EQ(banc.Compter(plat::Cp437("bloc rapide sans résultat du DAI")), 1) << banc.Page();
        EXPECT_EQ(banc.Compter(plat::Cp437("EOT après un bloc refusé")), 1) << banc.Page();
        EXPECT_EQ(banc.doubles->uart.sortiesVidees, 1);
        EXPECT_EQ(fic::Transfert().FicOuvert, 0);
        EXPECT_EQ(Lire("TOC"), toc);
        EXPECT_EQ(Dossier(), fichiers);

        PairDAI suite({Load(1, "JEU"), RblkRapide(), Eot()});
        ASSERT_FALSE(banc.Servir(suite)) << banc.Page();
        ASSERT_EQ(suite.blocs.size(), 1u);
        EXPECT_EQ(suite.blocs[0].octets, Bloc(kJeu));
        EXPECT_EQ(suite.blocs[0].resultat, '0');
    }
}

// The data file gives out in the middle of a streamed block: the same line and closing as on the
// per-byte path, the DAI fails the block by its own check, and its EOT brings no STOP. The file
// is cut while the block is on its way, so the block goes plain: a compressed one is read whole
// before anything leaves.
TEST(BlocRapide, FichierCoupeEnPleinBloc) {
    dai::ChoisirCompression(false);
    struct Remise {
        ~Remise() { dai::ChoisirCompression(true); }
    } remise;
    DossierTemporaire ici;
    Banc banc{Transport::Memoire};
    PreparerJeu();
    PairDAI dai({Load(1, "JEU"), RblkRapide(), Eot()});
    bool coupe = false;
    banc.doubles->uart.surEtat = [&](plat::FakeUart&, long) {};
    banc.doubles->uart.surEnvoi = nullptr;
    // Cut as soon as the block's length has left: the read position is then inside the data.
    plat::FakeUart& u = banc.doubles->uart;
    auto envoi = [&](plat::FakeUart& f, uint8_t o) {
        for (uint8_t r : dai.Recevoir(o))
            f.arrivee.push_back(r);
        if (!coupe && !dai.blocs.empty() && dai.blocs[0].paires == 3) {
            coupe = true;
            std::filesystem::resize_file("00042", 2 + 6 + 8 + 3);
        }
    };
    for (uint8_t r : dai.Demarrer())
        u.arrivee.push_back(r);
    u.surEnvoi = envoi;
    dai.appuyerEchap = [&] { banc.doubles->clavier.touches.push_back(plat::kToucheEchap); };
    try {
        fic::GererFichiers();
    } catch (const plat::FinProgramme& f) {
        FAIL() << f.message << "\n" << banc.Page();
    }
    u.surEnvoi = nullptr;
    ASSERT_TRUE(coupe);
    ASSERT_EQ(dai.blocs.size(), 1u);
    EXPECT_FALSE(dai.blocs[0].reussi);
    EXPECT_EQ(dai.blocs[0].resultat, '2');
    EXPECT_EQ(
        banc.Compter(plat::Cp437("Fichier 00042 coupé en plein bloc (fin du fichier) : bloc faussé, fichier fermé")), 1)
        << banc.Page();
    EXPECT_EQ(banc.Compter(plat::Cp437("EOT après un bloc refusé")), 1) << banc.Page();
    EXPECT_EQ(dai.dialoguesFermes, 3);
}

}  // namespace
}  // namespace essai

namespace essai {
namespace {

// The bar of a block sent whole follows the line's 9600 baud and the DAI's decoding, and stays
// short of the end until the DAI's result.
TEST(BlocRapide, LaBarreSuitLaLigneEtLeDecodage) {
    const double caractere = 10.0 / 9600.0;
    struct Cas {
        const char* nom;
        fic::FluxBloc f;
        double ecoule;
        long attendu;
    } cas[] = {
        {"au départ", {0, 1004, false, 0, 1000}, 0.0, 0},
        {"tel quel, à mi-chemin", {0, 1004, false, 0, 1000}, 502 * caractere, 500},
        {"tel quel, bien après", {0, 1004, false, 0, 1000}, 10.0, 999},
        // 300 bytes on the line, then 1000 decoded at 57.5 us each: 0.3125 s of 0.37.
        {"compressé, dernier octet arrivé", {0, 300, false, 1000, 1000}, 300 * caractere, 844},
        {"compressé, décodage fini", {0, 300, false, 1000, 1000}, 0.38, 999},
        {"sans barre", {0, 300, false, 1000, 0}, 0.2, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(fic::ChargesEstimes(c.f, c.ecoule), c.attendu);
    }
}

}  // namespace
}  // namespace essai

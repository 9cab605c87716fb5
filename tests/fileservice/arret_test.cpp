// The cases where the file service ends the whole program with a stop notice.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/cp437.h"
#include "host/console/kestran.h"
#include "tests/fileservice/banc_service.h"

namespace essai {
namespace {

const Octets kTete = Texte("TETE");
const Octets kJeu = Texte("0123456789ABCDEF");

Octets Corrompu(Octets bloc, size_t position) {
    bloc[position] ^= 0x01;
    return bloc;
}

struct CasArret {
    const char* nom;
    Octets fichier;
    std::vector<Requete> script;
    std::string avantDerniere;  // the line just above the stop notice ("" for the notice alone)
    std::string avis;           // the stop notice
};

TEST(ArretDuProgramme, AvisSTOPEtFinEnEchec) {
    const std::string erreur = plat::Cp437("Checksum erroné");
    const std::string longueur = plat::Cp437("STOP : checksum erroné de la longueur de bloc, fichier de données 00042");
    const std::string bloc = plat::Cp437("STOP : checksum erroné du bloc, fichier de données 00042");
    const CasArret cas[] = {
        {"checksum de longueur du bloc de tête",
         Fichier({Corrompu(Bloc(kTete), 2), Bloc(kJeu)}),
         {Load(1, "JEU")},
         erreur,
         longueur},
        {"checksum du bloc de tête", Fichier({Corrompu(Bloc(kTete), 7), Bloc(kJeu)}), {Load(1, "JEU")}, erreur, bloc},
        {"checksum de longueur d'un bloc de données",
         Fichier({Bloc(kTete), Corrompu(Bloc(kJeu), 2)}),
         {Load(1, "JEU"), Rblk()},
         erreur,
         longueur},
        {"checksum d'un bloc de données",
         Fichier({Bloc(kTete), Corrompu(Bloc(kJeu), 19)}),
         {Load(1, "JEU"), Rblk()},
         erreur,
         bloc},
    };
    for (const CasArret& c : cas) {
        SCOPED_TRACE(c.nom);
        DossierTemporaire ici;
        EcrireTOC({{42, 1, "JEU"}});
        Ecrire("00042", c.fichier);
        Banc banc{Transport::Memoire};
        PairDAI dai(c.script);
        const auto fin = banc.Servir(dai);
        ASSERT_TRUE(fin);
        EXPECT_NE(fin->code, 0);
        const std::vector<std::string> lignes = banc.Lignes();
        ASSERT_GE(lignes.size(), 2u);
        EXPECT_EQ(lignes.back(), c.avis) << banc.Page();
        EXPECT_EQ(fin->message, lignes.back()) << "the notice left on the shell's terminal is the STOP line";
        EXPECT_EQ(lignes[lignes.size() - 2], c.avantDerniere) << banc.Page();
        // The file is never written.
        EXPECT_EQ(Lire("00042"), c.fichier);
    }
}

// The DAI has the bad checksum in its hands before the PC compares it.
TEST(ArretDuProgramme, LeChecksumErronePartAvantLArret) {
    DossierTemporaire ici;
    EcrireTOC({{42, 1, "JEU"}});
    const Octets mauvais = Corrompu(Bloc(kJeu), 19);
    Ecrire("00042", Fichier({Bloc(kTete), mauvais}));
    Banc banc{Transport::Memoire};
    PairDAI dai({Load(1, "JEU"), Rblk()});
    ASSERT_TRUE(banc.Servir(dai));
    ASSERT_EQ(dai.blocs.size(), 1u);
    EXPECT_EQ(dai.blocs[0].octets, mauvais);
    EXPECT_FALSE(dai.blocs[0].reussi);
}

// An unknown request code (a garbled byte) gives its exchange up; the program goes on.
TEST(ArretDuProgramme, CodeDeRequeteInconnuNArretePasLeProgramme) {
    for (int code : {0, 3, 9, 27}) {  // 5 is the fast loader's block, 6 to 8 its write calls
        SCOPED_TRACE(code);
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        banc.limiteDAI = 12;  // the DAI, unanswered, gives up: the service then waits for its ENQ
        PairDAI dai({De(Requete::Code, code)});
        ASSERT_FALSE(banc.Servir(dai));
        EXPECT_EQ(dai.abandons, 1);
        const std::vector<std::string> lignes = banc.Lignes();
        const auto l = std::find(lignes.begin(), lignes.end(), plat::Cp437("Cas non prévu"));
        ASSERT_NE(l, lignes.end()) << banc.Page();
        const plat::Page& page = plat::P().ecran.pages[1];
        EXPECT_EQ(plat::CelluleDe(page, static_cast<int>(l - lignes.begin()) + 1, 1).avant, 12);
        EXPECT_EQ(*(l + 1), plat::Cp437("Requête " + std::to_string(code) + " inconnue : échange abandonné"));
        EXPECT_EQ(dai.recus, Octets{6}) << "nothing answers the request";
    }
}

// An EOT with no file open (a stray or garbled request) gives its exchange up; the next load is
// served.
TEST(ArretDuProgramme, EotSansFichierOuvertNArretePasLeProgramme) {
    DossierTemporaire ici;
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Bloc(kTete), Bloc(kJeu)}));
    Banc banc{Transport::Memoire};
    banc.limiteDAI = 12;
    PairDAI dai({Eot(), Load(1, "JEU"), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(dai));
    EXPECT_EQ(dai.abandons, 1);
    EXPECT_EQ(dai.dialoguesFermes, 3) << "the load after it is served";
    ASSERT_EQ(dai.blocs.size(), 1u);
    EXPECT_TRUE(dai.blocs[0].reussi);
    EXPECT_EQ(fic::Transfert().FicOuvert, 0);
    const auto eot = std::find(banc.vues.begin(), banc.vues.end(), "<-- EOT");
    ASSERT_NE(eot, banc.vues.end()) << banc.Page();
    ASSERT_NE(eot + 1, banc.vues.end());
    EXPECT_EQ(*(eot + 1), plat::Cp437("EOT sans fichier ouvert : échange abandonné"));
}

// Started from the main loop, the service's stop leaves what the loop captured on disk.
TEST(ArretDuProgramme, LaCaptureResteIntacte) {
    DossierTemporaire ici;
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Corrompu(Bloc(kTete), 7), Bloc(kJeu)}));
    Banc banc{Transport::Memoire};
    plat::Doubles& d = *banc.doubles;
    PairDAI dai({Load(1, "JEU")});
    dai.appuyerEchap = [&d] { d.clavier.touches.push_back(plat::kToucheEchap); };
    d.uart.surEnvoi = [&dai](plat::FakeUart& u, uint8_t octet) {
        for (uint8_t r : dai.Recevoir(octet))
            u.arrivee.push_back(r);
    };
    d.uart.Recevoir({'A', 'B', 'C'});
    d.clavier.Taper("g");
    bool demarre = false;
    // The DAI starts talking once the command has brought up the work page.
    d.uart.surEtat = [&](plat::FakeUart& u, long) {
        if (demarre || plat::P().ecran.page != 2) return;
        demarre = true;
        for (uint8_t r : dai.Demarrer())
            u.arrivee.push_back(r);
    };
    EXPECT_THROW(con::BouclePrincipale("FICDAI.TXT"), plat::FinProgramme);
    EXPECT_EQ(Lire("FICDAI.TXT"), Texte("ABC"));
    EXPECT_EQ(banc.Lignes().back().rfind("STOP", 0), 0u) << banc.Page();
}

}  // namespace
}  // namespace essai

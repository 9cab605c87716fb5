// Whole dialogues with a scripted DAI, each over the in-memory UART and over a pty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/cp437.h"
#include "tests/fileservice/banc_service.h"

namespace essai {
namespace {

const Octets kTete = Texte("TETE");
const Octets kJeu = Texte("0123456789ABCDEF");
const Octets kSuite = Texte("xyz");
const std::string kOmbre(80, static_cast<char>(176));

void PreparerJeu() {
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Bloc(kTete), Bloc(kJeu), Bloc(kSuite)}));
}

class Dialogues : public ::testing::TestWithParam<Transport> {
protected:
    DossierTemporaire dossier;
    Banc banc{GetParam()};
};

TEST_P(Dialogues, DeuxRBLKEnvoientDeuxBlocsConsecutifs) {
    PreparerJeu();
    PairDAI dai({Load(1, "JEU"), Rblk(), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(dai));
    ASSERT_EQ(dai.blocs.size(), 2u);
    EXPECT_EQ(dai.blocs[0].octets, Bloc(kJeu));
    EXPECT_EQ(dai.blocs[0].paires, 16 + 4);
    EXPECT_TRUE(dai.blocs[0].reussi);
    EXPECT_EQ(dai.blocs[1].octets, Bloc(kSuite));
    EXPECT_EQ(dai.blocs[1].paires, 3 + 4);
    EXPECT_TRUE(dai.blocs[1].reussi);
    EXPECT_EQ(dai.dialoguesFermes, 4);
    EXPECT_EQ(fic::Transfert().FicOuvert, 0);
    EXPECT_EQ(fic::Transfert().NumEnr, -1);
}

TEST_P(Dialogues, BruitAvantENQEtNomQuiNeCorrespondARien) {
    PreparerJeu();
    Requete load = Load(1, "ZZZ");
    load.bruitAvant = {0x41, 0x00, 0x06, 0x0F, 0x0E};
    PairDAI dai({load});
    ASSERT_FALSE(banc.Servir(dai));
    const std::vector<std::string> attendu = {
        plat::Cp437("Début GererFichiers"),
        "<-- ENQ",
        "ACK -->",
        "<-- SO",
        "<-- LOAD",
        "<-- TypeFic (1)",
        "<-- LgNomFic (3)",
        "<-- NomFic (ZZZ)",
        "<-- SI",
        "ACK -->",
        kOmbre,
        "Fin GererFichiers",
    };
    EXPECT_EQ(banc.Lignes(), attendu);
    EXPECT_EQ(dai.recus, (Octets{6, 6}));
    EXPECT_EQ(fic::Transfert().FicOuvert, 0);
}

TEST_P(Dialogues, LongueurAuBitFortPositionne) {
    Octets grand(40000);
    for (size_t i = 0; i < grand.size(); ++i)
        grand[i] = static_cast<uint8_t>(i * 7);
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Bloc(kTete), Bloc(grand)}));
    PairDAI dai({Load(1, "JEU"), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(dai));
    ASSERT_EQ(dai.blocs.size(), 1u);
    EXPECT_TRUE(dai.blocs[0].reussi);
    EXPECT_EQ(dai.blocs[0].paires, 40004);
    EXPECT_EQ(dai.blocs[0].octets, Bloc(grand));
    EXPECT_EQ(banc.Compter("9C 40 => Longueur de bloc =  40000"), 1) << banc.Page();
    EXPECT_EQ(banc.Compter("Nb octets lus dans le bloc =  40000"), 1);
}

TEST_P(Dialogues, LoadSansNomPrendLEntreeSuivanteDuType) {
    EcrireTOC({{10, 1, "A"}, {11, 2, "B"}, {12, 1, "C"}});
    Ecrire("00010", Fichier({Bloc(kTete), Bloc(Texte("dix"))}));
    Ecrire("00011", Fichier({Bloc(kTete), Bloc(Texte("onze"))}));
    Ecrire("00012", Fichier({Bloc(kTete), Bloc(Texte("douze"))}));

    PairDAI premier({Load(1, "")});
    ASSERT_FALSE(banc.Servir(premier));
    EXPECT_EQ(banc.Compter("Nom DOS : 00010"), 1);
    EXPECT_EQ(banc.Compter(plat::Cp437("Pas de nom de fichier indiqué")), 1);
    EXPECT_EQ(banc.Compter("On charge le fichier suivant"), 1);
    EXPECT_EQ(banc.Compter("<-- NomFic ("), 0) << banc.Page();
    EXPECT_EQ(CurseurTOC(), 3);

    PairDAI fin({Eot()});
    ASSERT_FALSE(banc.Servir(fin));
    plat::EffacerPage(plat::P().ecran);
    PairDAI second({Load(1, ""), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(second));
    ASSERT_EQ(second.blocs.size(), 1u);
    EXPECT_EQ(second.blocs[0].octets, Bloc(Texte("douze")));
    EXPECT_EQ(CurseurTOC(), 4);  // the last entry keeps the cursor on itself
}

TEST_P(Dialogues, EOTFermeEtUnSecondLoadRepartDuDebut) {
    PreparerJeu();
    PairDAI dai({Load(1, "JEU"), Eot(), Load(1, "JEU"), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(dai));
    ASSERT_EQ(dai.blocs.size(), 1u);
    EXPECT_EQ(dai.blocs[0].octets, Bloc(kJeu));
    EXPECT_EQ(fic::Transfert().FicOuvert, 0);
}

TEST_P(Dialogues, OctetInattenduApresACK) {
    PreparerJeu();
    // The rest of what the DAI sends after the stray byte holds 05h: it is no ENQ to answer.
    Requete load = Load(1, "ZZZ");
    load.bruitAvant = {0x05, 0x41};
    PairDAI dai({De(Requete::AutreQueSO, 0x33), load});
    ASSERT_FALSE(banc.Servir(dai));
    EXPECT_EQ(banc.Compter("FONCTION DebDial% CAS NON PREVU"), 1);
    // Nothing answers the stray byte: the next ACK is the one for the next ENQ.
    EXPECT_EQ(dai.recus, (Octets{6, 6, 6}));
    EXPECT_EQ(dai.dialoguesFermes, 1);
    const std::vector<std::string> lignes = banc.Lignes();
    for (size_t l = 0; l < lignes.size(); ++l) {
        if (lignes[l] != "FONCTION DebDial% CAS NON PREVU") continue;
        const plat::Page& page = plat::P().ecran.pages[1];
        EXPECT_EQ(plat::CelluleDe(page, static_cast<int>(l) + 1, 1).avant, 12);
        EXPECT_EQ(plat::CelluleDe(page, static_cast<int>(l) + 1, 1).fond, 0);
    }
}

// A line fault in any wait of any dialogue, with a DAI that gives its request up after its time
// limit and opens its next dialogue: the service takes that dialogue, the file the broken load
// left open is closed, and the load after it is served.
TEST(FautesDeLigne, LeServiceReprendSurLeDialogueSuivantDuDAI) {
    struct Cas {
        const char* nom;
        Requete faute;
        std::vector<std::string> lignes;  // on the page, in this order
        bool abandon = true;              // an exchange given up, and said so
    };
    Requete ackBloc = Rblk();
    ackBloc.arretApres = 5;
    ackBloc.echaps = 0;
    Requete rapide = RblkRapide();
    rapide.arretApres = 5;
    rapide.echaps = 0;
    Requete siFaux = Load(1, "JEU");
    siFaux.siFaux = true;
    Requete ackPerdu = Load(1, "JEU");
    ackPerdu.perdreACK = true;
    Requete longueur = Load(1, "JEU");
    longueur.longueurDite = 200;
    Requete load = Load(1, "JEU");
    const Cas cas[] = {
        {"ACK du bloc", ackBloc, {"ENQ du DAI au lieu de ACK du bloc : échange abandonné"}},
        {"résultat du bloc rapide", rapide, {"ENQ du DAI au lieu du résultat : bloc abandonné"}},
        {"SI", siFaux, {"<-- NomFic (JEU)", "ENQ du DAI au lieu de SI : échange abandonné"}},
        {"SO", ackPerdu, {"FONCTION DebDial% CAS NON PREVU"}, false},
        {"champ de LOAD", longueur, {"Le DAI s'est tu (champ de LOAD attendu) : échange abandonné"}},
        {"code de requête", De(Requete::Code, 0xFD), {"Cas non prévu", "Requête 253 inconnue : échange abandonné"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        banc.limiteDAI = 12;
        PreparerJeu();
        std::vector<Requete> script = {c.faute, Load(1, "JEU"), Rblk(), Eot()};
        if (c.faute.genre == Requete::Rblk || c.faute.genre == Requete::RblkRapide) script.insert(script.begin(), load);
        PairDAI dai(script);
        ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
        EXPECT_EQ(dai.abandons, 1);
        ASSERT_FALSE(dai.blocs.empty());
        EXPECT_EQ(dai.blocs.back().octets, Bloc(kJeu)) << banc.Page();
        EXPECT_TRUE(dai.blocs.back().reussi);
        EXPECT_EQ(fic::Transfert().FicOuvert, 0);
        banc.NoterLignes();
        auto l = banc.vues.begin();
        for (const std::string& attendue : c.lignes) {
            l = std::find(l, banc.vues.end(), plat::Cp437(attendue));
            ASSERT_NE(l, banc.vues.end()) << attendue << "\n" << banc.Page();
        }
        const std::string abandon = plat::Cp437("Échange abandonné : le service reste à l'écoute du DAI");
        EXPECT_EQ(std::count(banc.vues.begin(), banc.vues.end(), abandon), c.abandon ? 1 : 0);
    }
}

// A LOAD that finds the previous load's file still open (its EOT never came): that file is closed
// and the new LOAD served from its first block.
TEST(FautesDeLigne, UnLoadSansEOTAvantLuiFermeLeFichierEtEstServi) {
    DossierTemporaire ici;
    Banc banc{Transport::Memoire};
    banc.limiteDAI = 12;  // for the rows seen
    PreparerJeu();
    PairDAI dai({Load(1, "JEU"), Rblk(), Load(1, "JEU"), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(dai));
    const std::string ferme = plat::Cp437("Fichier 00042 fermé : LOAD alors qu'il était encore ouvert, sans EOT");
    EXPECT_EQ(std::count(banc.vues.begin(), banc.vues.end(), ferme), 1) << banc.Page();
    ASSERT_EQ(dai.blocs.size(), 2u);
    EXPECT_EQ(dai.blocs[1].octets, Bloc(kJeu));
    EXPECT_EQ(dai.dialoguesFermes, 5);
    EXPECT_EQ(fic::Transfert().FicOuvert, 0);
}

// The service started while the DAI streams a SAVE: the 05h and 0Eh bytes of its data, with more
// data right behind them, are not an ENQ and an SO. Its next dialogue, once the line has been
// quiet after its ENQ, is.
TEST_P(Dialogues, AuDemarrageLes05DUnFluxNeSontPasDesENQ) {
    PreparerJeu();
    PairDAI avant({Load(1, "ZZZ")});  // a run of the service that ended as usual comes first
    ASSERT_FALSE(banc.Servir(avant));
    Requete load = Load(1, "JEU");
    for (int i = 0; i < 40; ++i)
        load.bruitAvant.insert(load.bruitAvant.end(), {0x05, 0x0E, 0x1B, 0x05, 0x01, 0x31});
    PairDAI dai({load, Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(dai));
    // The three dialogues' ACKs and the block's bytes: nothing answered the stream.
    EXPECT_EQ(dai.recus.size(), 2u + (3u + kJeu.size() + 4) + 2u) << banc.Page();
    EXPECT_EQ(dai.dialoguesFermes, 3);
    ASSERT_EQ(dai.blocs.size(), 1u);
    EXPECT_TRUE(dai.blocs[0].reussi);
}

TEST_P(Dialogues, EchapEnAttendantENQNeDitRien) {
    PairDAI dai({});
    ASSERT_FALSE(banc.Servir(dai));
    EXPECT_EQ(banc.Lignes(), (std::vector<std::string>{plat::Cp437("Début GererFichiers"), "Fin GererFichiers"}));
    EXPECT_TRUE(dai.recus.empty());
}

// Escape in the middle of a dialogue gives up that exchange, not the service: the load that was
// open is over, and the DAI's next LOAD is served.
TEST_P(Dialogues, EchapEnAttendantSOAbandonneLEchangeEtLeServiceContinue) {
    PreparerJeu();
    // The peer presses Escape at the SO, then again once it has nothing more to ask.
    PairDAI dai({Load(1, "JEU"), De(Requete::EchapAvantSO)});
    ASSERT_FALSE(banc.Servir(dai));
    const std::vector<std::string> lignes = banc.Lignes();
    const auto echap = std::find(lignes.begin(), lignes.end(), "Touche ESCAPE !");
    ASSERT_NE(echap, lignes.end()) << banc.Page();
    EXPECT_EQ(*(echap - 1), "ACK -->");
    ASSERT_EQ(lignes.end() - echap, 3) << banc.Page();
    EXPECT_EQ(*(echap + 1), plat::Cp437("Échange abandonné : le service reste à l'écoute du DAI"));
    EXPECT_EQ(*(echap + 2), "Fin GererFichiers") << "the second Escape, at the ENQ, ends the service";
    EXPECT_TRUE(plat::P().touches.tampon.empty());
    EXPECT_EQ(fic::Transfert().FicOuvert, 0) << "the load in progress is over";

    // The second LOAD would stop the program had the first one's file stayed open.
    PairDAI suite({Load(1, "JEU"), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(suite));
    ASSERT_EQ(suite.blocs.size(), 1u);
    EXPECT_EQ(suite.blocs[0].octets, Bloc(kJeu));
}

TEST_P(Dialogues, EchapPendantLAttenteDUnACKAbandonneLeBloc) {
    PreparerJeu();
    Requete bloque = Rblk();
    bloque.arretApres = 5;
    bloque.echaps = 2;  // the block, then the wait for ENQ (no SI is awaited once it is given up)
    PairDAI dai({Load(1, "JEU"), bloque});
    ASSERT_FALSE(banc.Servir(dai));
    EXPECT_EQ(banc.Compter("Touche ESCAPE !"), 1);
    ASSERT_EQ(dai.blocs.size(), 1u);
    EXPECT_EQ(dai.blocs[0].paires, 5);
    // The LOAD's two ACKs, then ACK to ENQ, ACK to RBLK, five bytes: nothing more.
    EXPECT_EQ(dai.recus.size(), 2u + 2u + 5u);
    EXPECT_EQ(fic::Transfert().FicOuvert, 0);

    // The load was given up like an EOT: the next LOAD does not stop the program.
    PairDAI suite({Load(1, "JEU"), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(suite));
    ASSERT_EQ(suite.blocs.size(), 1u) << banc.Page();
    EXPECT_EQ(suite.blocs[0].octets, Bloc(kJeu));
}

// The cable pulled and plugged in again during a block: the DAI behind it is no longer in the
// block, which is given up as Escape gives it up, and the load with it.
TEST(DialogueLignePerdue, UneRepriseDeLaLigneAbandonneLeBlocEnCours) {
    DossierTemporaire dossier;
    Banc banc{Transport::Memoire};
    PreparerJeu();
    PairDAI dai({Load(1, "JEU"), Rblk()});
    long reprise = -1;
    banc.doubles->uart.surEtat = [&](plat::FakeUart& u, long n) {
        if (reprise < 0 && dai.recus.size() == 2u + 2u + 3u) {
            ++u.reprises;
            reprise = n;
        }
        if (reprise >= 0 && n == reprise + 100) {  // the operator then leaves the SI and ENQ waits
            for (int i = 0; i < 2; ++i)
                banc.doubles->clavier.touches.push_back(plat::kToucheEchap);
        }
    };
    ASSERT_FALSE(banc.Servir(dai));
    EXPECT_EQ(banc.Compter(plat::Cp437("Liaison perdue : bloc abandonné")), 1) << banc.Page();
    EXPECT_EQ(banc.Compter("Touche ESCAPE !"), 0);
    ASSERT_EQ(dai.blocs.size(), 1u);
    EXPECT_EQ(dai.blocs[0].paires, 3);
    EXPECT_EQ(dai.recus.size(), 2u + 2u + 3u) << "nothing more of the block after the reprise";
    EXPECT_EQ(fic::Transfert().FicOuvert, 0);

    banc.doubles->uart.surEtat = nullptr;
    PairDAI suite({Load(1, "JEU"), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(suite));
    ASSERT_EQ(suite.blocs.size(), 1u);
    EXPECT_EQ(suite.blocs[0].octets, Bloc(kJeu));
}

// The data file shrinks while its block is on its way (another program cut it): the DAI still
// gets a whole block, of filler past the cut and with a checksum that cannot match, so its own
// check fails it; the file is closed with one line and the service goes on.
TEST(DialogueFichierCoupe, UnFichierQuiRaccourcitEnPleinBlocFaitEchouerLeBlocEtLeServiceContinue) {
    struct Cas {
        const char* nom;
        size_t envoyes;  // bytes of the block sent when the file is cut (the next one is already read)
        int paires;      // what the DAI takes before its check fails
    };
    const Cas cas[] = {
        {"dans la longueur", 1, 3},
        {"dans les données", 8, 4 + 16},
        {"avant le checksum du bloc", 18, 4 + 16},
    };
    const std::string ligne =
        plat::Cp437("Fichier 00042 coupé en plein bloc (fin du fichier) : bloc faussé, fichier fermé");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DossierTemporaire ici;
        Banc banc{Transport::Memoire};
        EcrireTOC({{42, 1, "JEU"}, {43, 1, "SCORES"}});
        Ecrire("00042", Fichier({Bloc(kTete), Bloc(kJeu)}));
        Ecrire("00043", Fichier({Bloc(kTete), Bloc(kSuite)}));
        PairDAI dai({Load(1, "JEU"), Rblk()});
        bool coupe = false;
        banc.doubles->uart.surEtat = [&](plat::FakeUart&, long) {
            // The LOAD's two ACKs, the ENQ's and the RBLK's, then the block's bytes.
            if (coupe || dai.recus.size() < 4 + c.envoyes) return;
            coupe = true;
            std::filesystem::resize_file("00042", 0);
        };
        ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
        ASSERT_TRUE(coupe);
        ASSERT_EQ(dai.blocs.size(), 1u);
        const Octets& recu = dai.blocs[0].octets;
        EXPECT_FALSE(dai.blocs[0].reussi);
        EXPECT_EQ(dai.blocs[0].paires, c.paires);
        const Octets original = Bloc(kJeu);
        ASSERT_GE(recu.size(), c.envoyes + 1);
        EXPECT_TRUE(std::equal(recu.begin(), recu.begin() + static_cast<long>(c.envoyes) + 1, original.begin()))
            << "the bytes read before the cut are the file's";
        EXPECT_EQ(banc.Compter(ligne), 1) << banc.Page();
        EXPECT_EQ(fic::Transfert().FicOuvert, 0);
        banc.doubles->uart.surEtat = nullptr;
        PairDAI suivant({Load(1, "SCORES"), Rblk(), Eot()});
        ASSERT_FALSE(banc.Servir(suivant)) << banc.Page();
        ASSERT_EQ(suivant.blocs.size(), 1u);
        EXPECT_EQ(suivant.blocs[0].octets, Bloc(kSuite)) << "the next load is served as ever";
        EXPECT_TRUE(suivant.blocs[0].reussi);
    }
}

struct CasRefus {
    const char* nom;
    std::function<void()> preparer;
    std::vector<Requete> script;
    std::vector<std::string> lignes;  // each on the page once
};

// Every block that cannot be served gets the refused block: the length 0 0 and a length checksum
// that does not match, so the DAI fails it at once; the PC neither stops nor hangs.
TEST_P(Dialogues, BlocsRefuses) {
    const std::string entete = plat::Cp437("Bloc refusé au DAI : ");
    const std::string tete = plat::Cp437("Bloc de tête invalide : ");
    const CasRefus cas[] = {
        {"aucun fichier ouvert",
         PreparerJeu,
         {Load(1, "ZZZ"), Rblk()},
         {plat::Cp437("Aucun fichier ouvert : bloc refusé au DAI")}},
        {"fichier de données absent",
         [] {
             EcrireTOC({{77, 1, "JEU"}});
         },
         {Load(1, "JEU"), Rblk()},
         {"Nom DOS : 00077", plat::Cp437("Impossible d'ouvrir le fichier 00077 : " + plat::TexteErreur(ENOENT)),
          plat::Cp437("Aucun fichier ouvert : bloc refusé au DAI")}},
        {"fichier de données illisible",
         [] {
             EcrireTOC({{42, 1, "JEU"}});
             std::filesystem::create_directory("00042");
         },
         {Load(1, "JEU"), Rblk()},
         {plat::Cp437("Impossible d'ouvrir le fichier 00042 : " + plat::TexteErreur(EISDIR))}},
        {"bloc tronqué",
         [] {
             EcrireTOC({{42, 1, "JEU"}});
             Octets f = Fichier({Bloc(kTete), Bloc(kJeu)});
             f.erase(f.end() - 10, f.end());
             Ecrire("00042", f);
         },
         {Load(1, "JEU"), Rblk(), Eot()},
         {entete + "fichier 00042 trop court pour son bloc de 16 octets"}},
        {"bloc de longueur 0",
         [] {
             EcrireTOC({{42, 1, "JEU"}});
             Octets f = Fichier({Bloc(kTete), {0, 0, 0x59, 0x56}});
             Ecrire("00042", f);
         },
         {Load(1, "JEU"), Rblk(), Eot()},
         {entete + "bloc de longueur 0 dans le fichier 00042"}},
        {"plus de bloc",
         [] {
             EcrireTOC({{42, 1, "JEU"}});
             Ecrire("00042", Fichier({Bloc(kTete)}));
         },
         {Load(1, "JEU"), Rblk(), Eot()},
         {entete + "plus de bloc dans le fichier 00042"}},
        {"bloc de tête tronqué",
         [] {
             EcrireTOC({{42, 1, "JEU"}});
             Octets f = Fichier({Bloc(kTete)});
             f.pop_back();
             Ecrire("00042", f);
         },
         {Load(1, "JEU"), Rblk(), Eot()},
         {tete + "fichier 00042 trop court pour son bloc de 4 octets",
          entete + "fichier 00042 trop court pour son bloc de 4 octets"}},
    };
    // The same refusal for the per-byte block (code 2) and the streamed one (code 5).
    for (const CasRefus& c : cas)
        for (const bool flux : {false, true}) {
            SCOPED_TRACE(std::string(c.nom) + (flux ? " (code 5)" : " (code 2)"));
            DossierTemporaire ici;
            Banc b{GetParam()};
            c.preparer();
            PairDAI dai(flux ? EnFlux(c.script) : c.script);
            ASSERT_FALSE(b.Servir(dai));
            ASSERT_EQ(dai.blocs.size(), 1u);
            EXPECT_EQ(dai.blocs[0].octets, (Octets{0, 0, 0x59 ^ 0xFF}));
            EXPECT_EQ(dai.blocs[0].paires, 3);
            EXPECT_FALSE(dai.blocs[0].reussi);
            EXPECT_EQ(dai.dialoguesFermes, static_cast<int>(c.script.size()));
            for (const std::string& l : c.lignes)
                EXPECT_EQ(b.Compter(l), 1) << l << "\n" << b.Page();
            EXPECT_EQ(fic::Transfert().FicOuvert, 0);
            if (flux) {
                EXPECT_EQ(dai.blocs[0].resultat, '1');
            }
        }
}

// The DAI's loader ends a load whose block failed without EOT, so the file the service refused
// a block of is still open at the next LOAD: that LOAD closes it with one line and is served.
TEST_P(Dialogues, ApresUnBlocRefuseLeLoadSuivantEstServi) {
    const std::string fermeture = plat::Cp437("Fichier 00042 fermé : son chargement a pris fin sur un bloc refusé");
    struct Cas {
        const char* nom;
        Octets fichier;
    };
    Octets tronque = Fichier({Bloc(kTete), Bloc(kJeu)});
    tronque.erase(tronque.end() - 10, tronque.end());
    Octets teteTronquee = Fichier({Bloc(kTete)});
    teteTronquee.pop_back();
    const Cas cas[] = {
        {"bloc tronqué", tronque},
        {"un bloc de trop", Fichier({Bloc(kTete)})},
        {"bloc de longueur 0", Fichier({Bloc(kTete), {0, 0, 0x59, 0x56}})},
        {"bloc de tête tronqué", teteTronquee},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DossierTemporaire ici;
        Banc b{GetParam()};
        EcrireTOC({{42, 1, "JEU"}, {43, 1, "SCORES"}});
        Ecrire("00042", c.fichier);
        Ecrire("00043", Fichier({Bloc(kTete), Bloc(kSuite)}));
        PairDAI refuse({Load(1, "JEU"), Rblk()});
        ASSERT_FALSE(b.Servir(refuse)) << b.Page();
        ASSERT_EQ(refuse.blocs.size(), 1u);
        EXPECT_FALSE(refuse.blocs[0].reussi);
        plat::EffacerPage(plat::P().ecran);
        PairDAI load({Load(1, "SCORES")});
        ASSERT_FALSE(b.Servir(load)) << b.Page();
        EXPECT_EQ(b.Compter(fermeture), 1) << b.Page();
        EXPECT_EQ(b.Compter("Nom DOS : 00043"), 1) << b.Page();
        PairDAI suite({Rblk(), Eot()});
        ASSERT_FALSE(b.Servir(suite)) << b.Page();
        ASSERT_EQ(suite.blocs.size(), 1u);
        EXPECT_EQ(suite.blocs[0].octets, Bloc(kSuite));
        EXPECT_TRUE(suite.blocs[0].reussi);
        EXPECT_EQ(fic::Transfert().FicOuvert, 0);
    }
}

// Blocks far longer than what the file is read ahead by, one after another: each byte comes
// from its own place, across the reads ahead and from one block to the next.
TEST(DialogueGrosBlocs, LesOctetsViennentChacunDeSaPlace) {
    DossierTemporaire ici;
    Banc banc{Transport::Memoire};
    Octets gros(9001);
    for (size_t i = 0; i < gros.size(); ++i)
        gros[i] = static_cast<uint8_t>(i * 7 + i / 251);
    const Octets moyen(gros.begin() + 100, gros.begin() + 4197);
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Bloc(kTete), Bloc(gros), Bloc(moyen), Bloc(kSuite)}));
    PairDAI dai({Load(1, "JEU"), Rblk(), Rblk(), Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(dai)) << banc.Page();
    ASSERT_EQ(dai.blocs.size(), 3u);
    EXPECT_TRUE(dai.blocs[0].octets == Bloc(gros));
    EXPECT_TRUE(dai.blocs[1].octets == Bloc(moyen));
    EXPECT_EQ(dai.blocs[2].octets, Bloc(kSuite));
    for (const auto& b : dai.blocs)
        EXPECT_TRUE(b.reussi);
}

// A leading block of length 0 is an unnamed file's: it is passed like any other, never sent.
TEST_P(Dialogues, BlocDeTeteDeLongueurNulleEstPasse) {
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Bloc({}), Bloc(kJeu)}));
    PairDAI load({Load(1, "JEU")});
    ASSERT_FALSE(banc.Servir(load));
    EXPECT_EQ(banc.Compter("00 00 => Longueur de bloc =  0"), 1) << banc.Page();
    EXPECT_EQ(banc.Compter("Nb octets lus dans le bloc =  0"), 1);
    EXPECT_EQ(banc.Compter(plat::Cp437("Bloc de tête invalide")), 0);
    EXPECT_EQ(fic::Transfert().FicOuvert, 1);
    PairDAI suite({Rblk(), Eot()});
    ASSERT_FALSE(banc.Servir(suite));
    ASSERT_EQ(suite.blocs.size(), 1u);
    EXPECT_EQ(suite.blocs[0].octets, Bloc(kJeu));
    EXPECT_TRUE(suite.blocs[0].reussi);
    EXPECT_EQ(fic::Transfert().FicOuvert, 0);
}

INSTANTIATE_TEST_SUITE_P(Liaisons, Dialogues, ::testing::Values(Transport::Memoire, Transport::Pty), NomTransport);

}  // namespace
}  // namespace essai

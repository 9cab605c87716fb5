// The work page after each kind of dialogue: every line in order, in its colours.
#include <gtest/gtest.h>

#include "base/cp437.h"
#include "host/console/ecrans.h"
#include "tests/fileservice/banc_service.h"

namespace essai {
namespace {

struct LigneAttendue {
    std::string texte;
    int avant;
    int fond;
};
using Lignes = std::vector<LigneAttendue>;

std::string Rangee(int g, int m, int d) {
    return static_cast<char>(g) + std::string(20, static_cast<char>(m)) + static_cast<char>(d);
}

const Octets kTete = Texte("TETE");
const Octets kJeu = Texte("0123456789ABCDEF");

// Light red (12) behind the closing handshake shows as red (4).
const Lignes kOuverture = {{"<-- ENQ", 15, 2}, {"ACK -->", 11, 2}, {"<-- SO", 15, 2}};
const Lignes kFermeture = {{"<-- SI", 10, 4}, {"ACK -->", 1, 4}, {std::string(80, static_cast<char>(176)), 14, 0}};
const LigneAttendue kDebut{plat::Cp437("Début GererFichiers"), 11, 0};
const LigneAttendue kFin{"Fin GererFichiers", 11, 0};

// What passing a block of these data bytes prints, all in the normal colours.
Lignes PassageDuBloc(const Octets& donnees) {
    const std::string n = std::to_string(donnees.size());
    const std::string cases = Rangee(186, 219, 186) + " " + n + "/" + n + " octets";
    return {
        {"00 " + con::Hexa2(static_cast<int>(donnees.size())) + " => Longueur de bloc =  " + n, 14, 0},
        {con::Hexa2(Checksum({0, static_cast<uint8_t>(donnees.size())})) + "    => Checksum de la longueur de bloc", 14,
         0},
        {"Checksum OK", 14, 0},
        {Rangee(201, 205, 187), 14, 0},
        {cases, 14, 0},
        {Rangee(200, 205, 188), 14, 0},
        {"Nb octets lus dans le bloc =  " + n, 14, 0},
        {con::Hexa2(Checksum(donnees)) + "    => Checksum du bloc", 14, 0},
        {"Checksum OK", 14, 0},
    };
}

Lignes Suite(std::initializer_list<Lignes> morceaux) {
    Lignes tout;
    for (const Lignes& m : morceaux)
        tout.insert(tout.end(), m.begin(), m.end());
    return tout;
}

// The page's rows from `premiere` on hold `attendu`, each text in its colours; the rest of each
// row, and every row after them, is blank on black (also the rows that a scroll brought in).
void VerifierPage(const Banc& banc, const Lignes& attendu, int premiere = 1) {
    const std::vector<std::string> lignes = banc.Lignes();
    ASSERT_EQ(lignes.size(), premiere - 1 + attendu.size()) << banc.Page();
    const plat::Page& page = plat::P().ecran.pages[1];
    for (int l = premiere; l <= plat::kLignesTexte; ++l) {
        const size_t i = static_cast<size_t>(l - premiere);
        const LigneAttendue vide{"", 14, 0};
        const LigneAttendue& a = i < attendu.size() ? attendu[i] : vide;
        if (i < attendu.size()) {
            EXPECT_EQ(lignes[static_cast<size_t>(l - 1)], a.texte) << "row " << l;
        }
        for (int col = 1; col <= plat::kColonnes; ++col) {
            const plat::Cellule& c = plat::CelluleDe(page, l, col);
            const bool texte = static_cast<size_t>(col) <= a.texte.size();
            // A blank shows only its background.
            const int avant = texte ? a.avant : c.avant;
            const int fond = texte ? a.fond : 0;
            if ((texte || c.car == ' ') && (c.avant != avant || c.fond != fond)) {
                ADD_FAILURE() << "row " << l << " column " << col << ": " << int(c.avant) << " on " << int(c.fond)
                              << ", expected " << avant << " on " << fond;
                break;
            }
        }
    }
    // Back to yellow on black after every coloured text.
    EXPECT_EQ(plat::P().ecran.avant, 14);
    EXPECT_EQ(plat::P().ecran.fond, 0);
}

Lignes LoadDeJeu() {
    return Suite(
        {{kDebut},
         kOuverture,
         {{"<-- LOAD", 15, 2}, {"<-- TypeFic (1)", 15, 2}, {"<-- LgNomFic (3)", 15, 2}, {"<-- NomFic (JEU)", 15, 2}},
         {{"Nom DOS : 00042", 14, 0}},
         PassageDuBloc(kTete),
         kFermeture,
         {kFin}});
}

TEST(TraceDuService, ChaqueDialogueLignesDansLOrdreEtEnCouleurs) {
    struct Cas {
        const char* nom;
        std::vector<Requete> avant;  // served first, page cleared after
        std::vector<Requete> script;
        Lignes attendu;
    };
    const Cas cas[] = {
        {"LOAD by name", {}, {Load(1, "JEU")}, LoadDeJeu()},
        {"LOAD without a name, no entry of the type",
         {},
         {Load(5, "")},
         Suite({{kDebut},
                kOuverture,
                {{"<-- LOAD", 15, 2},
                 {"<-- TypeFic (5)", 15, 2},
                 {"<-- LgNomFic (0)", 15, 2},
                 {plat::Cp437("Pas de nom de fichier indiqué"), 14, 0},
                 {"On charge le fichier suivant", 14, 0}},
                kFermeture,
                {kFin}})},
        {"a type character below 0 gives a negative type",
         {},
         {Load(-6, "X")},
         Suite({{kDebut},
                kOuverture,
                {{"<-- LOAD", 15, 2},
                 {"<-- TypeFic (-6)", 15, 2},
                 {"<-- LgNomFic (1)", 15, 2},
                 {"<-- NomFic (X)", 15, 2}},
                kFermeture,
                {kFin}})},
        {"RBLK",
         {Load(1, "JEU")},
         {Rblk()},
         Suite({{kDebut},
                kOuverture,
                {{"<-- RBLK", 15, 2}, {"ACK -->", 11, 2}},
                PassageDuBloc(kJeu),
                kFermeture,
                {kFin}})},
        {"EOT",
         {Load(1, "JEU")},
         {Eot()},
         Suite({{kDebut},
                kOuverture,
                {{"<-- EOT", 15, 2}, {plat::Cp437("Fin de « JEU » (00042) : 0 octets en 0,1 s, 0 o/s"), 14, 0}},
                kFermeture,
                {kFin}})},
        {"Escape instead of SO",
         {},
         {De(Requete::EchapAvantSO)},
         {kDebut,
          {"<-- ENQ", 15, 2},
          {"ACK -->", 11, 2},
          {"Touche ESCAPE !", 14, 0},
          {plat::Cp437("Échange abandonné : le service reste à l'écoute du DAI"), 14, 0},
          kFin}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        DossierTemporaire ici;
        EcrireTOC({{42, 1, "JEU"}});
        Ecrire("00042", Fichier({Bloc(kTete), Bloc(kJeu)}));
        Banc banc{Transport::Memoire};
        if (!c.avant.empty()) {
            PairDAI avant(c.avant);
            ASSERT_FALSE(banc.Servir(avant));
            plat::EffacerPage(plat::P().ecran);
        }
        PairDAI dai(c.script);
        ASSERT_FALSE(banc.Servir(dai));
        VerifierPage(banc, c.attendu);
    }
}

// At the foot of the page every line end scrolls: the rows brought in are blank on black (a trace
// line ends its line only once its colours are back), the bar is drawn and left
// below as anywhere else, and the label line is shown again after the bar.
TEST(TraceDuService, EnBasDePageLeDefilementGardeLesCouleursNormales) {
    DossierTemporaire ici;
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Bloc(kTete), Bloc(kJeu)}));
    Banc banc{Transport::Memoire};
    plat::MontrerLigneTouches(plat::P().ecran, true);
    for (int i = 0; i < 20; ++i)
        plat::AfficherLigne("ligne " + std::to_string(i));
    PairDAI dai({Load(1, "JEU")});
    ASSERT_FALSE(banc.Servir(dai));
    // 42 lines and the empty one after them: 19 scrolls, the 22 of the service from row 2.
    VerifierPage(banc, LoadDeJeu(), 2);
    EXPECT_EQ(banc.Lignes()[0], "ligne 19");
    EXPECT_EQ(plat::LigneCurseur(plat::P().ecran), 24) << "after the last line end, on the bottom row";
    EXPECT_TRUE(plat::P().ecran.ligneTouchesVisible);
}

}  // namespace
}  // namespace essai

// The work page after one LOAD by name: every line in order, in its colours.
#include <gtest/gtest.h>

#include "host/console/ecrans.h"
#include "platform/cp437.h"
#include "tests/fileservice/banc_service.h"

namespace essai {
namespace {

struct LigneAttendue {
    std::string texte;
    int avant;
    int fond;
};

std::string Rangee(int g, int m, int d) {
    return static_cast<char>(g) + std::string(20, static_cast<char>(m)) + static_cast<char>(d);
}

TEST(TraceDuLoad, LignesDansLOrdreEtEnCouleurs) {
    DossierTemporaire ici;
    const Octets tete = Texte("TETE");
    EcrireTOC({{42, 1, "JEU"}});
    Ecrire("00042", Fichier({Bloc(tete)}));
    Banc banc{Transport::Memoire};
    PairDAI dai({Load(1, "JEU")});
    ASSERT_FALSE(banc.Servir(dai));

    const std::string ckLongueur = con::Hexa2(Checksum({0, 4}));
    const std::string ckBloc = con::Hexa2(Checksum(tete));
    // Light red (12) behind the closing handshake shows as red (4).
    const std::vector<LigneAttendue> attendu = {
        {plat::Cp437("Début GererFichiers"), 11, 0},
        {"<-- ENQ", 15, 2},
        {"ACK -->", 11, 2},
        {"<-- SO", 15, 2},
        {"<-- LOAD", 15, 2},
        {"<-- TypeFic (1)", 15, 2},
        {"<-- LgNomFic (3)", 15, 2},
        {"<-- NomFic (JEU)", 15, 2},
        {"Nom DOS : 00042", 14, 0},
        {"00 04 => Longueur de bloc =  4", 14, 0},
        {ckLongueur + "    => Checksum de la longueur de bloc", 14, 0},
        {"Checksum OK", 14, 0},
        {Rangee(201, 205, 187), 14, 0},
        {Rangee(186, 219, 186), 14, 0},
        {Rangee(200, 205, 188), 14, 0},
        {"Nb octets lus dans le bloc =  4", 14, 0},
        {ckBloc + "    => Checksum du bloc", 14, 0},
        {"Checksum OK", 14, 0},
        {"<-- SI", 10, 4},
        {"ACK -->", 1, 4},
        {std::string(80, static_cast<char>(176)), 14, 0},
        {"Fin GererFichiers", 11, 0},
    };
    const std::vector<std::string> lignes = banc.Lignes();
    ASSERT_EQ(lignes.size(), attendu.size()) << banc.Page();
    const plat::Page& page = plat::P().ecran.pages[1];
    for (size_t l = 0; l < attendu.size(); ++l) {
        const LigneAttendue& a = attendu[l];
        EXPECT_EQ(lignes[l], a.texte) << "row " << l + 1;
        for (size_t col = 1; col <= a.texte.size(); ++col) {
            const plat::Cellule& c = plat::CelluleDe(page, static_cast<int>(l) + 1, static_cast<int>(col));
            if (c.avant != a.avant || c.fond != a.fond) {
                ADD_FAILURE() << "row " << l + 1 << " column " << col << ": " << int(c.avant) << " on "
                              << int(c.fond) << ", expected " << a.avant << " on " << a.fond;
                break;
            }
        }
    }
    // Back to yellow on black after every coloured text.
    EXPECT_EQ(plat::P().ecran.avant, 14);
    EXPECT_EQ(plat::P().ecran.fond, 0);
}

}  // namespace
}  // namespace essai

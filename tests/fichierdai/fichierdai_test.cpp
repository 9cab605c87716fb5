/*
 * Checks the DAI block format against known bytes: a length with its high byte first, a checksum
 * of those two bytes, the data, then a checksum of the data. The first tests take the checksum,
 * the length rules and the field reader one at a time. Bloc and Fichier then assemble blocks and
 * files on their own, to compare with what AjouterBloc writes and to feed GenreFichier and
 * NomFichier.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fichierdai/blocs.h"
#include "fichierdai/checksum.h"
#include "fichierdai/types.h"

namespace fdai {
namespace {

using Octets = std::vector<uint8_t>;

// The sum starts at 0x56; each byte is XORed in and the result rotated left by one bit. For 00 10,
// 0x56 rotates to 0xAC, then 0xAC ^ 0x10 = 0xBC rotates to 0x79. With no bytes the starting value
// comes back.
TEST(ChecksumDAI, SommesConnues) {
    struct Cas {
        const char* nom;
        Octets octets;
        int attendu;
    } cas[] = {
        {"rien", {}, 0x56},
        {"longueur 00 10", {0x00, 0x10}, 0x79},
        {"abc", {'a', 'b', 'c'}, 0xF6},
        {"bit 7 revient en bit 0", {0x56 ^ 0x80}, 0x01},
        {"longueur 00 00", {0x00, 0x00}, 0x59},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ChecksumDAI(c.octets), c.attendu) << c.nom;
    // The sum sent with a refusal must not be 0x59, the right one for a length of 00 00, or the
    // refusal would pass for a valid length.
    EXPECT_NE(kChecksumRefus, ChecksumDAI(Octets{0, 0}));
}

TEST(LongueurBloc, OctetFortDAbordEtZeroPour65536) {
    EXPECT_EQ(LongueurBloc(0x01, 0x02), 0x0102);
    EXPECT_EQ(LongueurChargee(0), 65536);
    EXPECT_EQ(LongueurChargee(0xFFFF), 65535);
}

// `reste` counts from the block's first byte: a length of 5 needs 3 + 5 + 1 = 9 bytes, so 8 is
// truncated. An empty data block is reported as such even when bytes are missing too, while an
// empty name is accepted if its 4 bytes are there.
TEST(DefautEnTeteBloc, BlocEntierEtDonneesNonVides) {
    struct Cas {
        const char* nom;
        uint16_t longueur;
        int64_t reste;
        bool tete;
        Defaut attendu;
    } cas[] = {
        {"bloc entier", 5, 9, false, Defaut::Aucun},
        {"octets après le bloc", 5, 20, false, Defaut::Aucun},
        {"somme du bloc manquante", 5, 8, false, Defaut::BlocTronque},
        {"données vides", 0, 4, false, Defaut::LongueurNulle},
        {"données vides, fichier court", 0, 2, false, Defaut::LongueurNulle},
        {"nom vide", 0, 4, true, Defaut::Aucun},
        {"nom vide tronqué", 0, 3, true, Defaut::BlocTronque},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(DefautEnTeteBloc(c.longueur, c.reste, c.tete), c.attendu) << c.nom;
}

// The reader names the field of each byte from the state it carries and does not judge the sums:
// 0x11 is wrong for 00 02 (0x5D is right), yet the data fields follow. Here a length of 0 leads
// straight to the block's sum, unlike the 65536 of LongueurChargee.
TEST(LireChamp, ChampsDUnBlocPuisFin) {
    using C = ChampBloc;
    struct Cas {
        const char* nom;
        Octets octets;
        std::vector<C> champs;
    } cas[] = {
        {"deux données",
         {0x00, 0x02, 0x11, 'a', 'b', 0x22, 0x33},
         {C::LongueurFort, C::LongueurFaible, C::SommeLongueur, C::Donnees, C::Donnees, C::SommeBloc, C::Fini}},
        {"longueur 0 : pas de données",
         {0x00, 0x00, 0x59, 0x56, 0x00},
         {C::LongueurFort, C::LongueurFaible, C::SommeLongueur, C::SommeBloc, C::Fini}},
        {"octet fort compté", {0x01, 0x00, 0x00}, {C::LongueurFort, C::LongueurFaible, C::SommeLongueur}},
    };
    for (const Cas& c : cas) {
        LecteurBloc l;
        std::vector<C> lus;
        for (uint8_t o : c.octets)
            lus.push_back(LireChamp(l, o));
        EXPECT_EQ(lus, c.champs) << c.nom;
    }
    // The high byte must weigh 256: reading 01 as a plain 1 would leave a single data byte to
    // come.
    LecteurBloc l;
    for (uint8_t o : {0x01, 0x00, 0x00})
        LireChamp(l, o);
    EXPECT_EQ(l.resteDonnees, 256);
}

// Built without AjouterBloc, so that the two can be compared. The first sum is taken while `b`
// holds only the two length bytes; the length field has 16 bits, so `donnees` must stay under
// 65536 bytes.
Octets Bloc(const std::string& donnees) {
    Octets b{static_cast<uint8_t>(donnees.size() >> 8), static_cast<uint8_t>(donnees.size())};
    b.push_back(ChecksumDAI(b));
    // Byte by byte: MinGW's GCC 12 at -O2 takes an insert of a string range for an overflow.
    for (const char c : donnees)
        b.push_back(static_cast<uint8_t>(c));
    b.push_back(ChecksumDAI({b.data() + kEnteteBloc, donnees.size()}));
    return b;
}

Octets Fichier(uint8_t type, std::initializer_list<std::string> blocs) {
    Octets f{type};
    for (const std::string& b : blocs) {
        const Octets o = Bloc(b);
        f.insert(f.end(), o.begin(), o.end());
    }
    return f;
}

// The block as the PC writes it (the name block of a SAVE) is the one its reader takes whole; a
// length of 256 puts its high byte first.
TEST(AjouterBloc, OctetsConnusEtRelusEntiers) {
    Octets f;
    AjouterBloc(f, Octets{0x0F, 0x05});
    EXPECT_EQ(f, (Octets{0x00, 0x02, 0x5D, 0x0F, 0x05, 0x6F}));
    EXPECT_EQ(TailleBloc(f), f.size());
    EXPECT_EQ(JugerBloc(f), Defaut::Aucun);
    Octets vide;
    AjouterBloc(vide, Octets{});
    EXPECT_EQ(vide, (Octets{0x00, 0x00, 0x59, 0x56}));
    Octets grand;
    AjouterBloc(grand, Octets(256, 0xAA));
    EXPECT_EQ(grand[0], 0x01);
    EXPECT_EQ(grand[1], 0x00);
    EXPECT_EQ(JugerBloc(grand), Defaut::Aucun);
    EXPECT_EQ(grand, Bloc(std::string(256, '\xAA')));
}

// The file service's table of result bytes judges the rest; here, what it folds into one byte.
TEST(JugerBloc, OctetsManquantsOuFauxNeSontPasLeMemeDefaut) {
    // The length announces 6 bytes in all and 5 are there, so the block is truncated, although its
    // last byte is the sum the full data would have.
    EXPECT_EQ(JugerBloc(Octets{0x00, 0x02, 0x5D, 0x0F, 0x6F}), Defaut::BlocTronque);
    EXPECT_EQ(JugerBloc(Octets{0x00, 0x02, 0x5D, 0x0F, 0x05, 0x6E}), Defaut::ChecksumBloc);
    EXPECT_EQ(JugerBloc(Octets{0x00, 0x02}), Defaut::ChecksumLongueur);
    // With a wrong length sum (0x5C for 0x5D) the length cannot be relied on, and the size is
    // given as 0.
    EXPECT_EQ(TailleBloc(Octets{0x00, 0x02, 0x5C}), 0u);
}

// A kind is named only for a known type byte followed by three blocks; otherwise the text is
// empty. The binary's address is 2 bytes, low byte first (00 04 gives #0400), the reverse of a
// block's length. Its string needs the explicit size 2, since a zero byte would end it at once.
TEST(GenreFichier, LesTroisGenresEtLeursAutresFormes) {
    struct Cas {
        const char* nom;
        Octets fichier;
        std::string genre;
    } cas[] = {
        {"BASIC", Fichier(kTypeBasic, {"JEU", "x", "y"}), "programme BASIC"},
        {"binaire, adresse octet faible d'abord", Fichier(kTypeBinaire, {"M", std::string("\x00\x04", 2), "y"}),
         "binaire chargé en #0400"},
        {"binaire sans adresse", Fichier(kTypeBinaire, {"M", "abc", "y"}), ""},
        {"tableau d'entiers", Fichier(kTypeTableau, {"T", "\x10", "y"}), "tableau d'entiers"},
        {"tableau inconnu", Fichier(kTypeTableau, {"T", "\x30", "y"}), ""},
        {"deux blocs", Fichier(kTypeBasic, {"JEU", "x"}), ""},
        {"type inconnu", Fichier('7', {"JEU", "x", "y"}), ""},
    };
    for (Cas& c : cas)
        EXPECT_EQ(GenreFichier(c.fichier), c.genre) << c.nom;
    EXPECT_EQ(NomFichier(Fichier(kTypeBasic, {"JEU", "x", "y"})), "JEU");
}

// '/' and ':' are the characters on either side of '0' to '9', so they catch a bound that is off
// by one. A type byte that is no digit, such as 0x4A, is shown in hexadecimal.
TEST(TexteType, LeChiffreDuCatalogue) {
    EXPECT_EQ(TypeCatalogue('1'), 1);
    EXPECT_EQ(TypeCatalogue('9'), 9);
    EXPECT_EQ(TypeCatalogue('/'), -1);
    EXPECT_EQ(TypeCatalogue(':'), -1);
    EXPECT_EQ(TexteType(kTypeBinaire), "type 1");
    EXPECT_EQ(TexteType(0x4A), "type 0x4A");
}

}  // namespace
}  // namespace fdai

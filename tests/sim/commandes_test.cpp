// The control interface's command lines.
#include "sim/commandes.h"

#include <gtest/gtest.h>

#include "sim/resume.h"

namespace daisim {
namespace {

// Every line of the table goes through LireCommande and only its genre is compared; the values
// read from a line are left to the next test. Different first words can share a genre: savea, save
// and w all give Save.
TEST(Commandes, LectureDesLignes) {
    using G = Commande::Genre;
    struct Cas {
        const char* ligne;
        G genre;
    };
    // Most refused lines sit one step from an accepted one. savea takes 3000 3000, so equal bounds
    // are a valid range, but refuses 3100 30FF, whose end is below its start. send wants whole
    // bytes, so 41420D passes and 4 does not. poke FFFF 0102 fails because its second byte would
    // fall past FFFF.
    const Cas cas[] = {
        {"", G::Vide},
        {"reset", G::Reset},
        {"quit", G::Quit},
        {"load 1 ABC", G::Load},
        {"load 1 \"\" 2", G::Load},
        {"send 41 42 0d", G::Send},
        {"send 41420D", G::Send},
        {"unplug 1.5", G::Unplug},
        {"reset 1", G::Invalide},
        {"load 12 ABC", G::Invalide},
        {"load 1", G::Invalide},
        {"load 1 ABC x", G::Invalide},
        {"load 1 \"ABC", G::Invalide},
        {"send 4", G::Invalide},
        {"send 4G", G::Invalide},
        {"unplug", G::Invalide},
        {"unplug -1", G::Invalide},
        {"boot", G::Invalide},
        {"drop 12", G::Drop},
        {"drop 0", G::Invalide},
        {"drop", G::Invalide},
        {"drop 1 2", G::Invalide},
        {"drop x", G::Invalide},
        {"savea entier 3000 30FF T", G::Save},
        {"savea chaine 3000 3000 T", G::Save},
        {"savea entier 3000 30FF", G::Invalide},
        {"savea octet 3000 30FF T", G::Invalide},
        {"savea reel 3100 30FF T", G::Invalide},
        {"savea reel 3000 3G00 T", G::Invalide},
        {"overrun 3", G::Overrun},
        {"garble 2", G::Garble},
        {"garble", G::Invalide},
        {"poke 3000 C9", G::Poke},
        {"poke 3000", G::Invalide},
        {"poke FFFF 0102", G::Invalide},
        {"save T", G::Save},
        {"save", G::Invalide},
        {"w 3000 30FF T", G::Save},
        {"w 30FF 3000 T", G::Invalide},
        {"quit 1", G::Invalide},
    };
    for (const Cas& c : cas) {
        const Commande k = LireCommande(c.ligne);
        // The parser's own error text is printed with the line, so a good line that is refused
        // shows why.
        EXPECT_EQ(k.genre, c.genre) << c.ligne << " : " << k.erreur;
    }
}

TEST(Commandes, ChampsDesCommandes) {
    // A quoted empty name still fills the name's place; otherwise the 2 would be read as the name
    // and not as the number of blocks.
    const Commande vide = LireCommande("load 1 \"\" 2");
    EXPECT_EQ(vide.chargement.type, "1");
    EXPECT_EQ(vide.chargement.nom, "");
    EXPECT_EQ(vide.chargement.blocs, 2);
    EXPECT_EQ(LireCommande("load 2 \"MON JEU\"").chargement.nom, "MON JEU");
    // With no count on the line, one block is expected.
    EXPECT_EQ(LireCommande("load 2 X").chargement.blocs, 1);
    EXPECT_EQ(LireCommande("send 41 42 0d").octets, (std::vector<uint8_t>{0x41, 0x42, 0x0D}));
    EXPECT_DOUBLE_EQ(LireCommande("unplug 1.5").secondes, 1.5);
    EXPECT_EQ(LireCommande("drop 12").rang, 12);
    const RequeteSauvegarde a = LireCommande("savea reel 3000 30FF \"MON TABLEAU\"").sauvegarde;
    EXPECT_EQ(a.commande, "savea");
    EXPECT_EQ(a.nom, "MON TABLEAU");
    // Addresses are read as hexadecimal without any prefix.
    EXPECT_EQ(a.debut, 0x3000);
    EXPECT_EQ(a.fin, 0x30FF);
    EXPECT_EQ(a.genre, kTableauReels);
    EXPECT_EQ(LireCommande("savea chaine 3000 30FF T").sauvegarde.genre, kTableauChaines);
    EXPECT_EQ(LireCommande("w 3000 30FF T").sauvegarde.commande, "w");
    EXPECT_EQ(LireCommande("poke 3000 C9").adresse, 0x3000);
    // Zero is a well-formed number but below the minimum, so the answer is the usage line.
    EXPECT_EQ(LireCommande("overrun 0").erreur, "usage : overrun N (N >= 1)");
    EXPECT_EQ(LireCommande("quit 1").erreur, "usage : quit");
    EXPECT_EQ(LireCommande("boot").erreur, "commande inconnue : boot");
}

// The console's reports on a narrow terminal break at blanks, never inside a word; accented
// letters count as one column; a continued line keeps its indent.
TEST(Commandes, TexteReplieAuxBlancs) {
    struct Cas {
        const char* texte;
        int largeur;
        const char* attendu;
    };
    // Widths count columns, not bytes: "éééé ééé" is 8 columns though 15 bytes in UTF-8, and fits
    // in 8. With width 11, "  300 octets" would take 12 columns including the kept indent, so it
    // breaks again. Blanks at a break are dropped, an overlong word stays whole, and width 0 turns
    // folding off.
    const Cas cas[] = {
        {"chargement réussi du bloc", 12, "chargement\nréussi du\nbloc"},
        {"éééé ééé", 8, "éééé ééé"},
        {"éééé éééé", 8, "éééé\néééé"},
        {"  bloc 1 : 300 octets", 11, "  bloc 1 :\n  300\n  octets"},
        {"unmotbientroplong ici", 6, "unmotbientroplong\nici"},
        {"a b\nc  d", 3, "a b\nc\nd"},
        {"tel quel", 0, "tel quel"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Replier(c.texte, c.largeur), c.attendu) << c.texte << " / " << c.largeur;
}

// Each block of a SAVE is shown with the PC's result for that block: the name block has none.
TEST(Commandes, RapportDeSauvegardeAppaireBlocsEtResultats) {
    RapportSauvegarde r;
    r.commande = "save";
    r.nom = "JEU";
    r.blocs = {{'J', 'E', 'U'}, {1, 2}, {3, 4, 5, 6}};
    // One character per block after the name: '0' belongs to block 1 and '2' to block 2.
    r.resultats = "02";
    const std::string t = EnFrancais(r);
    for (const char* ligne : {"\n  Bloc 0 : 3 octets (le nom)\n", "\n  Bloc 1 : 2 octets, résultat du PC 0\n",
                              "\n  Bloc 2 : 4 octets, résultat du PC 2\n"})
        EXPECT_NE(t.find(ligne), std::string::npos) << ligne << "\n" << t;
    r.resultats = "0";  // the last block's dialogue broke off before its result
    // With a single result left, block 1 takes it and block 2 must read "aucun".
    EXPECT_NE(EnFrancais(r).find("Bloc 2 : 4 octets, résultat du PC aucun"), std::string::npos) << EnFrancais(r);
}

}  // namespace
}  // namespace daisim

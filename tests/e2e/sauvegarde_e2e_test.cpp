// The DAI's SAVE over the fast loader, kestran and daisim as programs: what BASIC SAVE and the
// utility W write comes back whole through LOAD, the store stays sound, a second SAVE of the
// same name is the one served while the first stays listed, and a store that cannot take the
// file adds nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "sim/hex.h"
#include "tests/e2e/systeme.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Octets(size_t n, uint32_t graine) {
    std::vector<uint8_t> r(n);
    for (uint8_t& o : r) {
        graine = graine * 1103515245u + 12345u;
        o = static_cast<uint8_t>(graine >> 16);
    }
    return r;
}

// The bytes in the DAI's memory from `adresse`, a few hundred a command.
void Poser(Systeme& s, uint16_t adresse, const std::vector<uint8_t>& octets) {
    for (size_t i = 0; i < octets.size(); i += 256) {
        const std::vector<uint8_t> morceau(octets.begin() + static_cast<long>(i),
                                           octets.begin() + static_cast<long>(std::min(octets.size(), i + 256)));
        s.Commande("poke " + daisim::Hex4(static_cast<uint16_t>(adresse + i)).substr(2) + " " +
                   daisim::HexOctets(morceau));
        ASSERT_TRUE(s.Attendre("commande", 20));
    }
}

std::vector<uint8_t> Mot(uint16_t v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)}; }

// A BASIC program: its text at 0x1000, its symbol table right after, the heap pointers set.
void PoserProgramme(Systeme& s, const std::vector<uint8_t>& texte, const std::vector<uint8_t>& table) {
    const uint16_t debut = 0x1000;
    const auto stb = static_cast<uint16_t>(debut + texte.size());
    const auto fin = static_cast<uint16_t>(stb + table.size());
    std::vector<uint8_t> pointeurs = Mot(debut);
    for (uint16_t m : {stb, fin})
        for (uint8_t o : Mot(m))
            pointeurs.push_back(o);
    Poser(s, 0x029F, pointeurs);
    Poser(s, debut, texte);
    Poser(s, stb, table);
}

std::string Sauver(Systeme& s, const std::string& commande) {
    s.Commande(commande);
    const auto r = s.Attendre("sauvegarde", 60);
    if (!r) return "pas de rapport de sauvegarde";
    for (const Json& c : (*r)["controles"].elements)
        if (!c["ok"].b) return "registre non rendu : " + c["nom"].s + " " + c["obtenu"].s;
    if (!(*r)["reussi"].b) return "échec : " + (*r)["erreur"].s + " résultats " + (*r)["resultats"].s;
    return "";
}

std::vector<std::string> Charger(Systeme& s, const std::string& type, const std::string& nom) {
    s.Commande("load " + type + " " + nom + " 2");
    const auto c = s.Attendre("chargement", 60);
    if (!c || !(*c)["reussi"].b) return {"chargement raté"};
    return OctetsRecus(*c);
}

std::string Tombril(const Systeme& s, const std::string& mode) {
    const std::string commande = "cd '" + s.dossier + "' && '" + TOMBRIL_BIN + "' " + mode + " >tombril.txt 2>&1";
    return std::system(commande.c_str()) == 0 ? "" : s.Lire("tombril.txt");
}

std::set<std::string> Fichiers(const std::string& dossier) {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(dossier))
        r.insert(e.path().filename().string());
    return r;
}

TEST(SauvegardeE2e, SaveEtWReviennentParLoadEtLaSecondeVersionEstServie) {
    Systeme s;
    s.optionsKestran = {"--rapide"};
    const std::string erreur = s.Demarrer(daisim::MagasinDemo());
    if (erreur == "tmux absent") GTEST_SKIP() << erreur;
    ASSERT_EQ(erreur, "");
    ASSERT_EQ(s.ServirApresBoot(), "");

    const std::vector<uint8_t> texte = Octets(5000, 1), table = Octets(1800, 2);
    PoserProgramme(s, texte, table);
    ASSERT_EQ(Sauver(s, "save PROG"), "");
    EXPECT_EQ(Charger(s, "0", "PROG"), (std::vector<std::string>{daisim::HexOctets(texte), daisim::HexOctets(table)}));

    const std::vector<uint8_t> memoire = Octets(0x800, 3);
    Poser(s, 0x2000, memoire);
    ASSERT_EQ(Sauver(s, "w 2000 27FF MEM"), "");
    EXPECT_EQ(Charger(s, "1", "MEM"), (std::vector<std::string>{"0020", daisim::HexOctets(memoire)}));

    // The same name again: the next LOAD serves it, wherever the cursor stands; the first stays.
    const std::vector<uint8_t> texte2 = Octets(300, 4), table2 = Octets(40, 5);
    PoserProgramme(s, texte2, table2);
    ASSERT_EQ(Sauver(s, "save PROG"), "");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Charger(s, "0", "PROG"),
                  (std::vector<std::string>{daisim::HexOctets(texte2), daisim::HexOctets(table2)}));

    EXPECT_EQ(Tombril(s, "verify"), "");
    EXPECT_EQ(Tombril(s, "list"), "");
    EXPECT_NE(s.Lire("tombril.txt").find("~PROG"), std::string::npos) << s.Lire("tombril.txt");

    s.Touche("Escape");
    s.Touche("Escape");
    const auto fin = s.FinKestran(10);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 0) << s.Lire("kestran.err");
}

// A byte garbled on the way to the PC: the block is refused ('2'), the next one is answered '4'
// so that the DAI's SAVE ends; nothing is added. The next SAVE of the same file is stored.
TEST(SauvegardeE2e, BlocFausseRienNestAjoutePuisLaSauvegardeSuivantePasse) {
    Systeme s;
    s.optionsKestran = {"--rapide"};
    const std::string erreur = s.Demarrer(daisim::MagasinDemo());
    if (erreur == "tmux absent") GTEST_SKIP() << erreur;
    ASSERT_EQ(erreur, "");
    ASSERT_EQ(s.ServirApresBoot(), "");
    const std::string toc = s.Lire("TOC");
    const std::set<std::string> avant = Fichiers(s.dossier);
    const std::vector<uint8_t> texte = Octets(600, 8), table = Octets(50, 9);
    PoserProgramme(s, texte, table);

    // WOPEN: ENQ, SO, code, type, length, 3 letters, SI; WBLK: ENQ, SO, code, 3 length bytes;
    // then the fifth data byte.
    s.Commande("garble " + std::to_string(9 + 3 + 3 + 5));
    ASSERT_TRUE(s.Attendre("commande", 20));
    s.Commande("save BAD");
    const auto r = s.Attendre("sauvegarde", 60);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["resultats"].s, "24");
    EXPECT_EQ((*r)["erreur"].s, "");
    EXPECT_TRUE(AttendreTexte(s.tmux, "rien n'est ajout", 10)) << Ecran(s.tmux);
    EXPECT_EQ(s.Lire("TOC"), toc);
    EXPECT_EQ(Fichiers(s.dossier), avant);

    ASSERT_EQ(Sauver(s, "save BAD"), "");
    EXPECT_EQ(Charger(s, "0", "BAD"), (std::vector<std::string>{daisim::HexOctets(texte), daisim::HexOctets(table)}));

    s.Touche("Escape");
    s.Touche("Escape");
    ASSERT_TRUE(s.FinKestran(10)) << Ecran(s.tmux);
}

// A disk that takes no file of that size: nothing in TOC, no file left behind, one line, and the
// DAI's SAVE ends with its calls answered.
TEST(SauvegardeE2e, DisquePleinRienNestAjoute) {
    Systeme s;
    s.optionsKestran = {"--rapide"};
    s.environnementKestran = "ulimit -f 16; trap '' XFSZ;";
    const std::string erreur = s.Demarrer(daisim::MagasinDemo());
    if (erreur == "tmux absent") GTEST_SKIP() << erreur;
    ASSERT_EQ(erreur, "");
    ASSERT_EQ(s.ServirApresBoot(), "");
    const std::string toc = s.Lire("TOC");
    const std::set<std::string> avant = Fichiers(s.dossier);

    PoserProgramme(s, Octets(20000, 6), Octets(100, 7));
    s.Commande("save GRAND");
    const auto r = s.Attendre("sauvegarde", 60);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["erreur"].s, "");
    EXPECT_TRUE(AttendreTexte(s.tmux, "rien n'est ajout", 10)) << Ecran(s.tmux);
    EXPECT_EQ(s.Lire("TOC"), toc);
    EXPECT_EQ(Fichiers(s.dossier), avant);

    s.Touche("Escape");
    s.Touche("Escape");
    ASSERT_TRUE(s.FinKestran(10)) << Ecran(s.tmux);
}

}  // namespace
}  // namespace e2e

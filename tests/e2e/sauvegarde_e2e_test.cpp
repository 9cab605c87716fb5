// The DAI's SAVE over the fast loader, kestran and daisim as programs: what BASIC SAVE, SAVEA
// and the utility W write comes back whole through LOAD at each of the loader's origins, the
// store stays sound and its data files import as they are elsewhere, a second SAVE of the same
// name is the one served while the first stays listed, and a store that cannot take the file
// (a bad block, a full disk, a folder kestran may not write) adds nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "host/link/chargeur_rapide.h"
#include "sim/hex.h"
#include "tests/e2e/systeme.h"
#include "tests/faults/autre_utilisateur.h"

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

// A BASIC program: its text at `debut`, its symbol table right after, the heap pointers set.
void PoserProgramme(Systeme& s, const std::vector<uint8_t>& texte, const std::vector<uint8_t>& table,
                    uint16_t debut = 0x1000) {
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

std::string LireFichier(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// tombril run in `dossier`: "" when it ends with 0, else what it printed. Its output stays in
// the file tombril.txt there.
std::string TombrilDans(const std::string& dossier, const std::string& mode) {
    const std::string commande = "cd '" + dossier + "' && '" + TOMBRIL_BIN + "' " + mode + " >tombril.txt 2>&1";
    return std::system(commande.c_str()) == 0 ? "" : LireFichier(dossier + "/tombril.txt");
}

std::string Tombril(const Systeme& s, const std::string& mode) { return TombrilDans(s.dossier, mode); }

// The entry of that name in `tombril list`'s output: its data file and its type.
struct Entree {
    std::string fichier;
    std::string type;
    bool operator==(const Entree&) const = default;
};
std::optional<Entree> EntreeListee(const std::string& liste, const std::string& nom) {
    std::istringstream lignes(liste);
    std::string ligne;
    while (std::getline(lignes, ligne)) {
        std::istringstream champs(ligne);
        std::string rec, fichier, type, n;
        if (std::getline(champs, rec, '\t') && std::getline(champs, fichier, '\t') &&
            std::getline(champs, type, '\t') && std::getline(champs, n, '\t') && n == nom)
            return Entree{fichier, type};
    }
    return std::nullopt;
}

std::set<std::string> Fichiers(const std::string& dossier) {
    std::set<std::string> r;
    for (const auto& e : fs::directory_iterator(dossier))
        r.insert(e.path().filename().string());
    return r;
}

// kestran --rapide and daisim started as set up in `s`, the fast loader of `lettre` booted and
// the file service listening; the caller returns when this skipped or failed.
void Ouvrir(Systeme& s, const std::string& lettre = "b") {
    s.optionsKestran = {"--rapide"};
    const std::string erreur = s.Demarrer(daisim::MagasinDemo());
    if (erreur == "tmux absent") GTEST_SKIP() << erreur;
    ASSERT_EQ(erreur, "");
    ASSERT_EQ(s.ServirApresBoot(lettre), "");
}

// Out of the file service and the menu: kestran ends with status 0.
void Quitter(Systeme& s) {
    s.Touche("Escape");
    s.Touche("Escape");
    const auto fin = s.FinKestran(10);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 0) << s.Lire("kestran.err");
}

TEST(SauvegardeE2e, SaveEtWReviennentParLoadEtLaSecondeVersionEstServie) {
    Systeme s;
    Ouvrir(s);
    if (IsSkipped() || HasFatalFailure()) return;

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

    Quitter(s);
}

// A byte garbled on the way to the PC: the block is refused ('2'), the next one is answered '4'
// so that the DAI's SAVE ends; nothing is added. The next SAVE of the same file is stored.
// A byte the DAI sends inverted on the way: a data byte fails its block; WOPEN's name length
// (byte 5: ENQ, SO, code, type, length) no longer matches the name, and kestran, which waits for
// no more than the DAI sends, refuses the file and answers every call.
TEST(SauvegardeE2e, OctetFausseRienNestAjoutePuisLaSauvegardeSuivantePasse) {
    struct Cas {
        const char* nom;
        int rang;
        const char* resultats;  // of the two WBLKs
        const char* ligne;      // still on the page once the SAVE is over ("": scrolled past)
    } cas[] = {
        // WOPEN: ENQ, SO, code, type, length, 3 letters, their checksum, SI; WBLK: ENQ, SO, code,
        // 3 length bytes; then the fifth data byte.
        {"octet de données", 10 + 3 + 3 + 5, "24", "rien n'est ajout"},
        // Both blocks answered '4': the file was refused at WOPEN.
        {"longueur du nom", 5, "44", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Systeme s;
        Ouvrir(s);
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string toc = s.Lire("TOC");
        const std::set<std::string> avant = Fichiers(s.dossier);
        const std::vector<uint8_t> texte = Octets(600, 8), table = Octets(50, 9);
        PoserProgramme(s, texte, table);

        s.Commande("garble " + std::to_string(c.rang));
        ASSERT_TRUE(s.Attendre("commande", 20));
        s.Commande("save BAD");
        const auto r = s.Attendre("sauvegarde", 60);
        ASSERT_TRUE(r);
        EXPECT_EQ((*r)["resultats"].s, c.resultats);
        EXPECT_EQ((*r)["erreur"].s, "");
        // WCLOSE's answer told the DAI that nothing was stored.
        EXPECT_EQ((*r)["ecran"].s, dai::kTexteEchec);
        if (*c.ligne) {
            EXPECT_TRUE(AttendreTexte(s.tmux, c.ligne, 10)) << Ecran(s.tmux);
        }
        EXPECT_EQ(s.Lire("TOC"), toc);
        EXPECT_EQ(Fichiers(s.dossier), avant);

        ASSERT_EQ(Sauver(s, "save BAD"), "");
        EXPECT_EQ(Charger(s, "0", "BAD"),
                  (std::vector<std::string>{daisim::HexOctets(texte), daisim::HexOctets(table)}));

        Quitter(s);
    }
}

size_t Occurrences(const std::string& texte, const std::string& motif) {
    size_t n = 0;
    for (size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1))
        ++n;
    return n;
}

// Starts the system as set up in `s` and saves a program of `taille` bytes that the store cannot
// take: the DAI's calls are all answered, nothing is in TOC, no file is left behind, and one line
// on the work page says why. `ecran` is that page.
void SauvegardeRefusee(Systeme& s, size_t taille, std::string& ecran) {
    Ouvrir(s);
    if (testing::Test::IsSkipped() || testing::Test::HasFatalFailure()) return;
    const std::string toc = s.Lire("TOC");
    const std::set<std::string> avant = Fichiers(s.dossier);

    PoserProgramme(s, Octets(taille, 6), Octets(100, 7));
    s.Commande("save GRAND");
    const auto r = s.Attendre("sauvegarde", 60);
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)["erreur"].s, "");
    EXPECT_EQ((*r)["resultats"].s, "00");
    ASSERT_TRUE(AttendreTexte(s.tmux, "rien n'est ajout", 10)) << Ecran(s.tmux);
    ecran = Ecran(s.tmux);
    EXPECT_EQ(Occurrences(ecran, "rien n'est ajout"), 1u) << ecran;
    EXPECT_EQ(Occurrences(ecran, "SAVE de "), 1u) << ecran;
    EXPECT_EQ(s.Lire("TOC"), toc);
    EXPECT_EQ(Fichiers(s.dossier), avant);

    // kestran goes on serving.
    s.Commande("load 0 BONJOUR 2");
    const auto c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s;
}

TEST(SauvegardeE2e, DisquePleinRienNestAjoute) {
    Systeme s;
    s.environnementKestran = "ulimit -f 16; trap '' XFSZ;";
    std::string ecran;
    SauvegardeRefusee(s, 20000, ecran);
}

// A folder kestran may not write (another user's, a read-only medium). As root kestran runs as
// nobody in root's folder; otherwise the folder itself is made read-only.
TEST(SauvegardeE2e, DossierEnLectureSeuleRienNestAjoute) {
    const bool root = ::geteuid() == 0;
    if (root && std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "setpriv absent";
    const faute::ProgrammeAtteignable& k = faute::PourUnAutreUtilisateur(KESTRAN_BIN);
    if (!k.raison.empty()) GTEST_SKIP() << k.raison;
    Systeme s;
    if (root) {
        s.programmeKestran = "setpriv --reuid=65534 --regid=65534 --clear-groups " + k.chemin;
        s.parentDossier = "/tmp";
    }
    s.avantKestran = [root](const std::string& dossier, const std::string& ligne) {
        ::chmod(dossier.c_str(), root ? 0755 : 0555);
        if (root) ::chmod(ligne.c_str(), 0666);
    };
    std::string ecran;
    SauvegardeRefusee(s, 2000, ecran);
    if (!root && !s.dossier.empty()) ::chmod(s.dossier.c_str(), 0755);
    if (IsSkipped() || HasFatalFailure()) return;
    EXPECT_NE(ecran.find("fichier provisoire impossible"), std::string::npos) << ecran;
}

// Each origin of the fast loader, with places for the program, the array and the memory block
// that leave the loader alone: below it, above it, and right against it.
struct Origine {
    const char* nom;
    const char* lettre;
    uint16_t programme;
    uint16_t tableau;
    const char* genre;  // savea's kind word, and the byte it writes
    const char* octetGenre;
    uint16_t bloc;  // the w block, 0x800 bytes
};

void PrintTo(const Origine& o, std::ostream* os) { *os << o.lettre; }

class SauvegardeAuxOrigines : public testing::TestWithParam<Origine> {};

// save, savea and w at one origin: each LOAD of the name gives back what was in memory, the
// store passes verify, and each data file imports as it is into another store.
TEST_P(SauvegardeAuxOrigines, SaveSaveaEtWReviennentParLoadEtSImportentTelsQuels) {
    const Origine& o = GetParam();
    Systeme s;
    Ouvrir(s, o.lettre);
    if (IsSkipped() || HasFatalFailure()) return;

    struct Sauve {
        std::string commande, type, nom;
        std::vector<std::string> attendu;
    };
    const auto hex = [](uint16_t a) { return daisim::Hex4(a).substr(2); };
    const std::vector<uint8_t> texte = Octets(3000, 11), table = Octets(1200, 12);
    const std::vector<uint8_t> tableau = Octets(600, 13), memoire = Octets(0x800, 14);
    const uint16_t finBloc = static_cast<uint16_t>(o.bloc + memoire.size() - 1);
    const Sauve sauves[] = {
        {"save PROG", "0", "PROG", {daisim::HexOctets(texte), daisim::HexOctets(table)}},
        {std::string("savea ") + o.genre + " " + hex(o.tableau) + " " +
             hex(static_cast<uint16_t>(o.tableau + tableau.size() - 1)) + " TAB",
         "2",
         "TAB",
         {o.octetGenre, daisim::HexOctets(tableau)}},
        {"w " + hex(o.bloc) + " " + hex(finBloc) + " MEM",
         "1",
         "MEM",
         {daisim::HexOctets(Mot(o.bloc)), daisim::HexOctets(memoire)}},
    };
    // Each is put in memory just before its save: the loads write their blocks at 0x3000.
    for (const Sauve& f : sauves) {
        if (f.type == "0") PoserProgramme(s, texte, table, o.programme);
        if (f.type == "2") Poser(s, o.tableau, tableau);
        if (f.type == "1") Poser(s, o.bloc, memoire);
        ASSERT_EQ(Sauver(s, f.commande), "") << f.commande;
        EXPECT_EQ(Charger(s, f.type, f.nom), f.attendu) << f.commande;
    }

    EXPECT_EQ(Tombril(s, "verify"), "");
    ASSERT_EQ(Tombril(s, "list"), "");
    const std::string liste = s.Lire("tombril.txt");
    const std::string neuf = s.dossier + "/neuf";
    fs::create_directory(neuf);
    for (const Sauve& f : sauves) {
        const std::optional<Entree> e = EntreeListee(liste, f.nom);
        ASSERT_TRUE(e) << liste;
        EXPECT_EQ(e->type, f.type) << liste;
        ASSERT_EQ(TombrilDans(neuf, "import '" + s.dossier + "/" + e->fichier + "'"), "");
        ASSERT_EQ(TombrilDans(neuf, "list"), "");
        const std::optional<Entree> importe = EntreeListee(LireFichier(neuf + "/tombril.txt"), f.nom);
        ASSERT_TRUE(importe) << LireFichier(neuf + "/tombril.txt");
        EXPECT_EQ(importe->type, f.type);
        EXPECT_EQ(LireFichier(neuf + "/" + importe->fichier), s.Lire(e->fichier)) << f.nom;
    }

    Quitter(s);
}

INSTANTIATE_TEST_SUITE_P(Origines, SauvegardeAuxOrigines,
                         testing::Values(Origine{"Origine02EC", "b", 0x1000, 0x4000, "reel", "00", 0x0700},
                                         Origine{"Origine2000", "B", 0x2000 + dai::kTailleChargeurRapide, 0x1000,
                                                 "entier", "10", 0x1800},
                                         Origine{"OrigineA000", "a", 0x8000, 0x4000, "chaine", "20", 0x9800}),
                         [](const testing::TestParamInfo<Origine>& i) { return std::string(i.param.nom); });

}  // namespace
}  // namespace e2e

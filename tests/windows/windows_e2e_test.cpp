// kestran.exe under Wine against daisim: COM5 of the Wine prefix leads to daisim's pseudo-terminal,
// kestran.exe runs in a tmux pane through Wine's console. The same boots, loads, capture and end
// as the Linux program's, and its refusals in French.
#include <gtest/gtest.h>

#include "tests/e2e/systeme.h"
#include "tests/windows/wine.h"

namespace e2e {
namespace {

// The system with kestran.exe in the place of kestran; "" once its menu shows.
std::string DemarrerSousWine(Systeme& s, const std::vector<daisim::FichierDai>& fichiers) {
    s.programmeKestran = SousWine("kestran.exe");
    std::string liaison;
    s.portKestran = [&liaison](const std::string& lien) {
        liaison = RelierCom(5, lien);
        return std::string("COM5");
    };
    const std::string erreur = s.Demarrer(fichiers);
    return liaison.empty() ? erreur : liaison;
}

#define DEMARRER_SOUS_WINE(s, fichiers)                                              \
    do {                                                                             \
        if (const std::string r = WineIndisponible(); !r.empty()) GTEST_SKIP() << r; \
        const std::string erreur = DemarrerSousWine(s, fichiers);                    \
        if (erreur == "tmux absent") GTEST_SKIP() << erreur;                         \
        ASSERT_EQ(erreur, "") << s.Lire("kestran.err");                              \
    } while (0)

class BootWindows : public ::testing::TestWithParam<const char*> {};

TEST_P(BootWindows, LeDaiRapporteUneInstallationConforme) {
    Systeme s;
    DEMARRER_SOUS_WINE(s, daisim::MagasinDemo());
    s.Touche("r");
    s.Touche(GetParam());
    const auto boot = s.Attendre("boot", 60);
    ASSERT_TRUE(boot) << "pas de boot ; écran :\n" << Ecran(s.tmux);
    EXPECT_TRUE((*boot)["verifie"].b) << (*boot)["raison"].s << "\n" << Ecran(s.tmux);
    for (const Json& c : (*boot)["controles"].elements)
        EXPECT_TRUE(c["ok"].b) << c["nom"].s;
    EXPECT_EQ((*boot)["debordements"].n, 0);
    // kestran pauses 40 ms between typed characters; daisim measures the gaps where they arrive,
    // and Wine's server, on a loaded machine, can hold one byte back a few milliseconds more than
    // the next (35.6 ms seen on 2 cores). A boot without its pauses shows gaps of about 1 ms.
    EXPECT_GE((*boot)["ecart_min_frappe_ms"].n, 30);
}

INSTANTIATE_TEST_SUITE_P(Versions, BootWindows, ::testing::Values("b", "B", "a"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param) == "B" ? std::string("B2000") : std::string(i.param);
                         });

TEST(KestranWindows, ChargementsParNomEtSuivantPuisCaptureEtEchap) {
    Systeme s;
    DEMARRER_SOUS_WINE(s, daisim::MagasinDemo());
    ASSERT_EQ(s.ServirApresBoot(), "");

    s.Commande("load 0 BONJOUR 2");
    auto c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s;
    EXPECT_EQ(OctetsRecus(*c), BlocsDuFichier(s.dossier + "/00001"));

    s.Commande("load 0 \"\" 2");
    c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s;
    EXPECT_EQ(OctetsRecus(*c), BlocsDuFichier(s.dossier + "/00002"));

    // Back at the menu, what the DAI sends goes into the capture file, every byte value as it is.
    s.Touche("Escape");
    ASSERT_TRUE(AttendreTexte(s.tmux, "Affectation des touches", 20)) << Ecran(s.tmux);
    s.Commande("send 41 42 00 FF 1B 0D 0A 06");
    ASSERT_TRUE(s.Attendre("commande", 30));
    ASSERT_TRUE(s.AttendreTaille("FICDAI.TXT", 8, 20)) << Ecran(s.tmux);
    s.Touche("Escape");
    const auto fin = s.FinKestran(30);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 0) << s.Lire("kestran.err");
    EXPECT_EQ(s.Lire("FICDAI.TXT"), std::string("AB\x00\xFF\x1B\r\n\x06", 8));
}

TEST(KestranWindows, ChargementRapide) {
    Systeme s;
    s.optionsKestran = {"--rapide"};
    DEMARRER_SOUS_WINE(s, daisim::MagasinDemo());
    ASSERT_EQ(s.ServirApresBoot("B"), "");
    s.Commande("load 0 DAMIER 2");
    const auto c = s.Attendre("chargement", 30);
    ASSERT_TRUE(c);
    EXPECT_TRUE((*c)["reussi"].b) << (*c)["erreur"].s;
    EXPECT_EQ(OctetsRecus(*c), BlocsDuFichier(s.dossier + "/00002"));
    s.Touche("Escape");
    s.Touche("Escape");
    const auto fin = s.FinKestran(20);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 0) << s.Lire("kestran.err");
}

// Without --port, kestran.exe names the COM port it takes and how to choose another; its help names
// COM ports only. A byte trace goes to the file named as typed, beyond ASCII.
TEST(KestranWindows, SansPortLAideEtLaTraceParlentWindows) {
    if (const std::string r = WineIndisponible(); !r.empty()) GTEST_SKIP() << r;
    const Sortie aide = Executer(SousWine("kestran.exe") + " --help");
    EXPECT_EQ(aide.code, 0);
    EXPECT_EQ(aide.texte.find("/dev"), std::string::npos) << aide.texte;
    EXPECT_NE(aide.texte.find("KESTRAN_PORT, sinon le premier port COM"), std::string::npos) << aide.texte;
    const Sortie sansPort = Executer("env -u KESTRAN_PORT " + SousWine("kestran.exe") + " --diagnostic");
    const std::string premiere = sansPort.texte.substr(0, sansPort.texte.find('\n'));
    EXPECT_NE(premiere.find("COM"), std::string::npos) << sansPort.texte;
    EXPECT_NE(premiere.find("kestran --list-ports"), std::string::npos) << sansPort.texte;
    EXPECT_EQ(sansPort.texte.find("/dev"), std::string::npos) << sansPort.texte;
    // One line end for every text, the help and the diagnostic as --version: CR LF.
    auto ToutEnCrLf = [](const std::string& t) {
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) return false;
        }
        return t.find("\r\n") != std::string::npos;
    };
    const Sortie version = Executer(SousWine("kestran.exe") + " --version");
    for (const Sortie* texte : {&aide, &sansPort, &version})
        EXPECT_TRUE(ToutEnCrLf(texte->texte)) << texte->texte;
    const Sortie variable = Executer("KESTRAN_PORT=COM13: " + SousWine("kestran.exe") + " --diagnostic");
    EXPECT_NE(variable.texte.find("Le port série COM13 "), std::string::npos) << variable.texte;

    Systeme s;
    const std::string trace = "trace Łódź é.txt";
    s.optionsKestran = {"--trace", trace};
    DEMARRER_SOUS_WINE(s, daisim::MagasinDemo());
    s.Touche("r");
    EXPECT_TRUE(s.AttendreTaille(trace, 1, 30)) << Ecran(s.tmux);
    s.Touche("Escape");
    const auto fin = s.FinKestran(30);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 0) << s.Lire("kestran.err");
}

// A port held by another program, one that does not exist, no console: one French line each, and
// the exit status of a failure.
TEST(KestranWindows, RefusEnFrancaisEtFinPropre) {
    Systeme s;
    DEMARRER_SOUS_WINE(s, daisim::MagasinDemo());

    const Sortie tenu = Executer("cd '" + s.dossier + "' && " + SousWine("kestran.exe") + " --port COM5");
    EXPECT_EQ(tenu.code, 1);
    EXPECT_NE(tenu.texte.find("kestran : Le port série COM5 est utilisé par un autre"), std::string::npos)
        << tenu.texte;

    const Sortie absent = Executer("cd '" + s.dossier + "' && " + SousWine("kestran.exe") + " --port COM9");
    EXPECT_EQ(absent.code, 1);
    EXPECT_NE(absent.texte.find("kestran : Le port série COM9 n'existe pas sur cette machine"), std::string::npos)
        << absent.texte;

    s.Touche("Escape");
    const auto fin = s.FinKestran(30);
    ASSERT_TRUE(fin) << Ecran(s.tmux);
    EXPECT_EQ(*fin, 0) << s.Lire("kestran.err");

    // The port is free again; with no console to show the screen, kestran.exe says so and gives the
    // port back (a second try finds it free too).
    for (int essai = 0; essai < 2; ++essai) {
        const Sortie sansConsole = Executer("cd '" + s.dossier + "' && " + SousWine("kestran.exe") + " --port COM5");
        EXPECT_EQ(sansConsole.code, 1);
        EXPECT_NE(sansConsole.texte.find("kestran : Ce programme doit être lancé dans une console"), std::string::npos)
            << sansConsole.texte;
    }
}

}  // namespace
}  // namespace e2e

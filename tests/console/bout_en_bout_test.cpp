// build/kestran as a person sees it: in a tmux window of 80x25, its line on a pseudo-terminal
// that the test holds. Skipped where tmux is missing.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "tests/console/banc_test.h"
#include "tests/console/menu_attendu.h"
#include "tests/platform/pty_test.h"

#ifndef KESTRAN_BINAIRE
#define KESTRAN_BINAIRE "kestran"
#endif

namespace {

std::string Sortie(const std::string& commande) {
    std::string texte;
    if (FILE* f = ::popen(commande.c_str(), "r")) {
        char tampon[4096];
        size_t n = 0;
        while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0)
            texte.append(tampon, n);
        ::pclose(f);
    }
    return texte;
}

struct BoutEnBout : ::testing::Test {
    essai::DossierTemporaire dossier;
    essai::Pty serie;
    std::string tmux;

    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    }
    void TearDown() override {
        if (!tmux.empty()) std::system((tmux + "kill-server >/dev/null 2>&1").c_str());
    }

    // kestran in a fresh window; once it ended, its status and the terminal's modes are shown.
    void Lancer(int colonnes = 80, int lignes = 25) {
        static int fenetres = 0;  // a server of its own each time: one that is shutting down refuses
        tmux = "tmux -L kestran_e2e_" + std::to_string(::getpid()) + "_" + std::to_string(++fenetres) + " ";
        std::ofstream(dossier.chemin / "fenetre.sh")
            << "cd '" << dossier.chemin.string() << "'\n"
            << "LANG=C.UTF-8 '" << KESTRAN_BINAIRE << "' --port " << serie.nom << "\n"
            << "code=$?\nstty -a\necho \"FIN $code\"\nsleep 60\n";
        const std::string commande = tmux + "new-session -d -x " + std::to_string(colonnes) + " -y " +
                                     std::to_string(lignes) + " 'sh " + (dossier.chemin / "fenetre.sh").string() + "'";
        ASSERT_EQ(std::system(commande.c_str()), 0);
        // A test killed before its TearDown (ctest's limit) would leave the server, and a kestran
        // waiting for its line that takes the device's number from whoever gets it next: the
        // server goes with the test.
        std::system(("(while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 1; done; " + tmux +
                     "kill-server) >/dev/null 2>&1 &")
                        .c_str());
    }
    std::string Ecran() { return Sortie(tmux + "capture-pane -p -t 0"); }
    void Touches(const std::string& touches) { std::system((tmux + "send-keys -t 0 " + touches).c_str()); }
    // The screen once it shows `texte` (bounded wait).
    std::string Attendre(const std::string& texte) {
        std::string ecran;
        for (int i = 0; i < 400; ++i) {
            ecran = Ecran();
            if (ecran.find(texte) != std::string::npos) return ecran;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "never shown: " << texte << "\n" << ecran;
        return ecran;
    }
    // Polls `condition` for up to 20 s: generous on a loaded machine, short next to ctest's limit.
    static bool AttendreQue(const std::function<bool()>& condition) {
        for (int i = 0; i < 400; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return condition();
    }
    // The screen once it is exactly `attendu`, or the last one seen.
    std::string AttendreEcran(const std::string& attendu) {
        std::string ecran;
        AttendreQue([&] { return (ecran = Ecran()) == attendu; });
        return ecran;
    }
    pid_t PidKestran() {
        const std::string shell = Sortie(tmux + "display-message -p -t 0 '#{pane_pid}'");
        const std::string enfant = Sortie("pgrep -P " + std::to_string(std::atoi(shell.c_str())));
        return static_cast<pid_t>(std::atoi(enfant.c_str()));
    }
    static void VerifierTerminalRendu(const std::string& ecran) {
        EXPECT_TRUE(std::regex_search(ecran, std::regex("(^|[ \\n])icanon([ ;\\n]|$)"))) << ecran;
        EXPECT_TRUE(std::regex_search(ecran, std::regex("(^|[ \\n])echo([ ;\\n]|$)"))) << ecran;
        EXPECT_EQ(ecran.find("Affectation des touches"), std::string::npos) << "the screen is the shell's again";
    }
};

// What tmux shows, trailing blanks cut: the menu, the notice about the folder (it has no TOC),
// the status line with the last command's outcome, and the label line.
std::string MenuVu(const std::string& bilan = "") {
    std::string touches = essai::kLigneTouchesAttendue;
    touches.erase(touches.find_last_not_of(' ') + 1);
    return std::string(essai::kMenuAttendu) +
           "Pas de catalogue TOC dans ce dossier : aucun LOAD ne trouvera de fichier. Pour\n"
           "en créer un : tombril import FICHIER.dai, ou tombril rebuild à partir des\n"
           "fichiers de données numérotés.\n" +
           std::string(4, '\n') + bilan + "\n\n" + touches + "\n";
}
const std::string kMenu = MenuVu();
const std::string kMenuApresR = MenuVu("r : espace envoyé : après son reset, le DAI prend ce que tape le PC");

TEST_F(BoutEnBout, MenuEtLigneDesTouchesPuisEchapRendLeTerminal) {
    Lancer();
    // The whole screen, not its last label: tmux may show the label line before the menu's rows.
    EXPECT_EQ(AttendreEcran(kMenu), kMenu);
    // The colours as the terminal got them: the label black on light grey, the text yellow
    // (bright yellow, or bold yellow where the terminal has eight colours).
    const std::string couleurs = Sortie(tmux + "capture-pane -p -e -t 0");
    EXPECT_NE(couleurs.find("\x1b[30m\x1b[47mGesFic"), std::string::npos) << couleurs;
    EXPECT_TRUE(couleurs.find("\x1b[93m") != std::string::npos || couleurs.find("\x1b[1m\x1b[33m") != std::string::npos)
        << couleurs;
    // r (a blank sent to the DAI, then the menu again) comes after the keys under test: once its
    // blank is on the line, kestran has read every key before it, in order.
    Touches("m");
    Touches("F1");
    Touches("x");
    Touches("r");
    EXPECT_EQ(serie.Lire(20000), std::vector<uint8_t>{' '}) << "r was served as a menu command";
    EXPECT_EQ(AttendreEcran(kMenuApresR), kMenuApresR)
        << "m, F1 and a letter without a command change nothing visible; r says what it did";
    serie.Ecrire(essai::Octets0a255());
    EXPECT_TRUE(AttendreQue([&] { return essai::LireFichier(dossier.chemin / "FICDAI.TXT").size() == 256; }))
        << "the bytes are captured";
    EXPECT_EQ(Ecran(), kMenuApresR) << "captured bytes are not shown";
    Touches("Escape");
    const std::string fin = Attendre("FIN 0");
    VerifierTerminalRendu(fin);
    EXPECT_EQ(essai::LireFichier(dossier.chemin / "FICDAI.TXT"), essai::Octets0a255());
}

TEST_F(BoutEnBout, UnPairDisparuEstAttenduPuisEchapTermineAvecLeMessage) {
    Lancer();
    Attendre("10Suiv");
    // The device's other end stays open, so that its number is not given to a terminal opened
    // meanwhile by a test beside this one, which kestran would take for its line come back.
    const int garde = ::open(serie.nom.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(garde, 0);
    serie.Fermer();
    const std::string attente = Attendre("En attente du retour de " + serie.nom);
    EXPECT_NE(attente.find("Liaison série perdue sur " + serie.nom), std::string::npos) << attente;
    Touches("Escape");
    const std::string fin = Attendre("FIN 1");
    EXPECT_NE(fin.find("Liaison série perdue sur"), std::string::npos) << fin;
    VerifierTerminalRendu(fin);
    ::close(garde);
}

TEST_F(BoutEnBout, LesSignauxDeFinRendentLeTerminal) {
    const std::pair<int, const char*> cas[] = {{SIGTERM, "FIN 143"}, {SIGHUP, "FIN 129"}};
    for (const auto& [signal, attendu] : cas) {
        Lancer();
        Attendre("10Suiv");
        pid_t pid = 0;
        ASSERT_TRUE(AttendreQue([&] { return (pid = PidKestran()) > 0; }));
        ::kill(pid, signal);
        const std::string fin = Attendre(attendu);
        EXPECT_NE(fin.find("Arrêt demandé (signal"), std::string::npos) << fin;
        VerifierTerminalRendu(fin);
        TearDown();
    }
}

TEST_F(BoutEnBout, UnTerminalTropPetitEstPrevenuPuisServiQuandIlGrandit) {
    Lancer(60, 20);
    const std::string message = Attendre("Agrandissez la fenêtre.");
    EXPECT_NE(message.find("Terminal trop petit (60 x 20)."), std::string::npos) << message;
    EXPECT_NE(message.find("80 colonnes"), std::string::npos) << message;
    std::system((tmux + "resize-window -t 0 -x 80 -y 25").c_str());
    EXPECT_EQ(Attendre("10Suiv"), kMenu);
    Touches("Escape");
    Attendre("FIN 0");
}

}  // namespace

// The README's first session on daisim, played step by step as its table says: the commands it
// gives, in its order, with the real programs. A step the test does not know fails it, so the
// README cannot drift from the programs unseen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/commun/dossier_temporaire.h"
#include "tests/e2e/attente.h"
#include "tests/e2e/systeme.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Plays a session written as rows of a Markdown table. EtapesDuReadme turns the rows into steps,
// and Adapter rewrites each typed command to use the built programs and a temporary folder. The
// loop in the test then picks an action from the place and the text typed. Commands for daisim go
// down a pipe and are checked by its reports, while keys for kestran go to a tmux pane and are
// checked mostly on its screen. Steps depend on those before them, through the processes, files
// and flag kept in Session.
struct Etape {
    std::string numero, ou, tape;
};

// A file that is missing gives an empty string, so callers can poll for one that is not written
// yet.
std::string Lire(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The rows of the table under "### With daisim instead of a DAI": | n | where | `typed` | ... |
std::vector<Etape> EtapesDuReadme() {
    const std::string readme = Lire(README_CHEMIN);
    const size_t debut = readme.find("### With daisim instead of a DAI");
    if (debut == std::string::npos) return {};
    std::vector<Etape> etapes;
    // The section runs to the next line starting with '#'. Without one, the oversized count makes
    // substr stop at the end of the text.
    std::istringstream lignes(readme.substr(debut, readme.find("\n#", debut + 1) - debut));
    for (std::string ligne; std::getline(lignes, ligne);) {
        std::vector<std::string> cellules;
        std::istringstream c(ligne);
        // The row's leading '|' yields an empty cell 0, so "| 3 | shell | `x` |" puts 3 in cell 1,
        // shell in cell 2 and `x` in cell 3.
        for (std::string cellule; std::getline(c, cellule, '|');) {
            cellule.erase(0, cellule.find_first_not_of(' '));
            cellule.erase(cellule.find_last_not_of(' ') + 1);
            cellules.push_back(cellule);
        }
        // Only rows whose first column starts with a digit are steps, which drops the heading and
        // the dashes under it. The cast is needed because isdigit is undefined for negative char
        // values.
        if (cellules.size() < 4 || cellules[1].empty() || !std::isdigit(static_cast<unsigned char>(cellules[1][0])))
            continue;
        const std::string& tape = cellules[3];
        if (tape.size() < 2 || tape.front() != '`' || tape.back() != '`') continue;
        etapes.push_back({cellules[1], cellules[2], tape.substr(1, tape.size() - 2)});
    }
    return etapes;
}

// The README's paths and program names, made the test's own.
std::string Adapter(std::string texte, const std::string& dossier) {
    // The blank ending each program name is part of the match: "daisim " does not match the start
    // of "daisim-magasin ".
    const std::pair<std::string, std::string> remplacements[] = {
        {"~/dai", dossier + "/magasin"},
        {"/tmp/dai", dossier + "/lien"},
        {"daisim-magasin ", std::string(DAISIM_MAGASIN_BIN) + " "},
        {"daisim ", std::string(DAISIM_BIN) + " "},
        {"kestran ", std::string(KESTRAN_BIN) + " "},
    };
    for (const auto& [de, vers] : remplacements) {
        for (size_t i = texte.find(de); i != std::string::npos; i = texte.find(de, i + vers.size())) {
            // A program's name stands at the start or after a blank, never inside a path.
            if (de[0] != '~' && de[0] != '/' && i > 0 && texte[i - 1] != ' ') continue;
            texte.replace(i, de.size(), vers);
        }
    }
    return texte;
}

// Splits on white space alone and knows nothing of quotes, so an argument containing a blank would
// become two.
std::vector<std::string> Mots(const std::string& texte) {
    std::vector<std::string> mots;
    std::istringstream s(texte);
    for (std::string m; s >> m;)
        mots.push_back(m);
    return mots;
}

struct Session {
    std::string dossier;
    Processus daisim;
    Tmux tmux;
    // True between the g key and the next Escape; it decides what that Escape must lead to.
    bool dansService = false;
    // A failed ASSERT returns from the test at once, so the cleanup is here. Both programs are
    // stopped before their folder is removed; after a quit step the pid is already -1 and daisim
    // is left alone.
    ~Session() {
        Arreter(tmux);
        if (daisim.pid > 0) e2e::Arreter(daisim, 5);
        if (!dossier.empty()) fs::remove_all(dossier);
    }
};

TEST(PremiereSession, LeTableauDuReadmeSeJoueTelQuel) {
    if (!TmuxDisponible()) GTEST_SKIP() << "tmux is missing";
    const std::vector<Etape> etapes = EtapesDuReadme();
    // A missing heading gives an empty list, and the loop would then play nothing without failing.
    ASSERT_GE(etapes.size(), 10u) << "the README's table of the first session on daisim";
    Session s;
    s.dossier = essai::CreerDossierTemporaire("premiere-session");

    for (const Etape& e : etapes) {
        const std::string etape = "étape " + e.numero + " (" + e.ou + " : " + e.tape + ")";
        const std::string commande = Adapter(e.tape, s.dossier);
        // The branches test the README's own text, but the adapted command is what runs. rfind
        // with position 0 is a prefix test.
        if (e.ou == "shell" && e.tape.rfind("daisim-magasin ", 0) == 0) {
            ASSERT_EQ(std::system((commande + " >/dev/null").c_str()), 0) << etape;
            EXPECT_TRUE(fs::exists(s.dossier + "/magasin/TOC")) << etape;
        } else if (e.ou == "shell" && e.tape.rfind("daisim ", 0) == 0) {
            ASSERT_TRUE(Lancer(s.daisim, Mots(commande), s.dossier + "/daisim.err")) << etape;
            std::string chemin;
            // The first line daisim prints must be a device path; waiting for it holds back the
            // following steps until it is out.
            ASSERT_TRUE(LireLigne(s.daisim, chemin, 10) && chemin.rfind("/dev/", 0) == 0) << etape << " : " << chemin;
        } else if (e.ou == "second shell" && e.tape.find("kestran --port") != std::string::npos) {
            // Without the alternate screen the text stays on the pane's normal screen, and
            // remain-on-exit keeps the pane readable after the command ends. The temporary stream
            // closes the file before tmux starts.
            std::ofstream(s.dossier + "/tmux.conf") << "set -g alternate-screen off\nset -g remain-on-exit on\n";
            // The shell writes kestran's exit status to kestran.fin once it has ended, which the
            // last Escape waits for.
            ASSERT_TRUE(Demarrer(s.tmux,
                                 commande + " 2>" + s.dossier + "/kestran.err; echo $? >" + s.dossier + "/kestran.fin",
                                 s.dossier + "/tmux.conf"))
                << etape;
            ASSERT_TRUE(AttendreTexte(s.tmux, "Affectation des touches", 20)) << etape << "\n" << Ecran(s.tmux);
        } else if (e.ou == "daisim" && e.tape == "reset") {
            Ecrire(s.daisim, e.tape + "\n");
            const auto r = ProchainRapport(s.daisim, "commande", 20);
            ASSERT_TRUE(r && (*r)["ok"].b) << etape;
        } else if (e.ou == "daisim" && e.tape.rfind("load ", 0) == 0) {
            Ecrire(s.daisim, e.tape + "\n");
            const auto c = ProchainRapport(s.daisim, "chargement", 30);
            // A missing report must stop the test, since the next line dereferences it; a failed
            // load only records an error.
            ASSERT_TRUE(c) << etape << "\n" << Ecran(s.tmux);
            EXPECT_TRUE((*c)["reussi"].b) << etape << " : " << (*c)["erreur"].s;
        } else if (e.ou == "daisim" && e.tape == "quit") {
            Ecrire(s.daisim, e.tape + "\n");
            // A daisim that has to be killed after 20 s gives -1, so it fails this check too.
            EXPECT_EQ(e2e::Arreter(s.daisim, 20), 0) << etape;
        } else if (e.ou == "kestran" && e.tape == "r") {
            Touche(s.tmux, "r");  // its blank goes out at once; the next key waits in the terminal
        } else if (e.ou == "kestran" && (e.tape == "b" || e.tape == "B" || e.tape == "a")) {
            Touche(s.tmux, e.tape);
            const auto boot = ProchainRapport(s.daisim, "boot", 60);
            ASSERT_TRUE(boot && (*boot)["verifie"].b) << etape << "\n" << Ecran(s.tmux);
            // The boot reads the keys while it waits on the line: the next one waits for the menu.
            ASSERT_TRUE(AttendreTexte(s.tmux, "Affectation des touches", 20)) << etape << "\n" << Ecran(s.tmux);
        } else if (e.ou == "kestran" && e.tape == "g") {
            Touche(s.tmux, "g");
            ASSERT_TRUE(AttendreTexte(s.tmux, "but GererFichiers", 20)) << etape << "\n" << Ecran(s.tmux);
            s.dansService = true;
        } else if (e.ou == "kestran" && e.tape == "Escape") {
            Touche(s.tmux, "Escape");
            // Inside the file service Escape returns to the menu; at the menu it ends kestran.
            if (s.dansService) {
                ASSERT_TRUE(AttendreTexte(s.tmux, "Affectation des touches", 20)) << etape << "\n" << Ecran(s.tmux);
                s.dansService = false;
            } else {
                // The redirection creates the file empty before echo fills it, so the wait is for
                // content, not for existence.
                ASSERT_TRUE(AttendreQue([&] { return !Lire(s.dossier + "/kestran.fin").empty(); }, 20)) << etape;
                EXPECT_EQ(std::atoi(Lire(s.dossier + "/kestran.fin").c_str()), 0)
                    << etape << " " << Lire(s.dossier + "/kestran.err");
            }
        } else {
            FAIL() << "the README gives a step this test does not know how to play: " << etape;
        }
    }
    // Counts the program's name instead of requiring an empty file, so other text there does not
    // fail the test.
    EXPECT_EQ(Occurrences(Lire(s.dossier + "/kestran.err"), "kestran"), 0u) << "a clean session says nothing";
}

}  // namespace
}  // namespace e2e

/*
 * Runs the real programs for one end-to-end test and watches them from outside: daisim through its
 * JSON lines, kestran through the text of its tmux pane and the files it leaves in the test's
 * folder. Demarrer has to succeed first; ServirApresBoot then takes kestran from its menu to the
 * file service, after which loads go out as daisim commands and come back as "chargement" reports.
 * Waits are bounded, and failures come back as return values rather than assertions.
 */
#include "tests/e2e/systeme.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "sim/hex.h"
#include "tests/commun/dossier_temporaire.h"
#include "tests/commun/fichiers.h"

namespace e2e {

namespace fs = std::filesystem;

// An early return leaves whatever has already started to the destructor. The text "tmux absent" is
// compared word for word in verifications.h, where it skips the test instead of failing it.
std::string Systeme::Demarrer(const std::vector<daisim::FichierDai>& fichiers, double delaiSecondes) {
    if (!TmuxDisponible()) return "tmux absent";
    dossier = essai::CreerDossierTemporaire("daisim-e2e", parentDossier);
    if (std::string e = daisim::EcrireMagasin(dossier, fichiers); !e.empty()) return e;

    const std::string lien = dossier + "/dai";
    std::vector<std::string> arguments = {DAISIM_BIN, "--link", lien, "--json"};
    // daisim takes each option once: a --delai of the test's own replaces the default one.
    if (std::find(optionsDaisim.begin(), optionsDaisim.end(), "--delai") == optionsDaisim.end())
        arguments.insert(arguments.end(), {"--delai", std::to_string(delaiSecondes)});
    arguments.insert(arguments.end(), optionsDaisim.begin(), optionsDaisim.end());
    if (!Lancer(daisim, arguments, dossier + "/daisim.err")) {
        return "daisim ne démarre pas";
    }
    // daisim's first line is the bare path of its terminal, not a report, so it is taken here
    // before ProchainRapport reads the stream.
    std::string chemin;
    if (!LireLigne(daisim, chemin, 30) || chemin.rfind("/dev/", 0) != 0) return "daisim n'a pas donné son chemin";

    // The pane keeps kestran's last screen after it ends, for the checks that follow.
    std::ofstream(dossier + "/tmux.conf") << "set -g alternate-screen off\nset -g remain-on-exit on\n";
    if (avantKestran) avantKestran(dossier, chemin);
    const std::string programme = programmeKestran.empty() ? std::string(KESTRAN_BIN) : programmeKestran;
    std::string commande =
        "cd " + dossier + " && " + environnementKestran + " " + programme + " --port " + portKestran(lien);
    for (const std::string& o : optionsKestran)
        commande += " '" + o + "'";
    // The shell writes the status once kestran has ended, and FinKestran polls for it; a SIGKILL
    // gives 137 (128 + 9).
    commande += " 2>kestran.err; echo $? >kestran.fin";
    if (!e2e::Demarrer(tmux, commande, dossier + "/tmux.conf")) return "tmux ne démarre pas";
    if (!AttendreTexte(tmux, "Affectation des touches", 30)) return "kestran n'affiche pas son menu :\n" + Ecran(tmux);
    return "";
}

// kestran goes first, while daisim still holds the other end of its line. The pid and folder tests
// cover a Demarrer that stopped early; DAISIM_E2E_GARDER keeps the folder whatever its value, even
// empty.
Systeme::~Systeme() {
    e2e::Arreter(tmux);
    if (daisim.pid > 0) {
        Ecrire(daisim, "quit\n");
        e2e::Arreter(daisim, 3);
    }
    if (!dossier.empty() && std::getenv("DAISIM_E2E_GARDER") == nullptr) fs::remove_all(dossier);
}

std::optional<double> DureeDuChargement(Systeme& s, const std::string& commande, std::string& erreur) {
    const std::optional<Json> c = RapportDuChargement(s, commande, erreur);
    if (!c) return std::nullopt;
    return (*c)["duree_ms"].n;
}

std::optional<Json> RapportDuChargement(Systeme& s, const std::string& commande, std::string& erreur) {
    erreur = s.ServirApresBoot("b");
    if (!erreur.empty()) return std::nullopt;
    s.Commande(commande);
    const auto c = s.Attendre("chargement", 900);
    if (!c) {
        erreur = "pas de rapport de chargement";
        return std::nullopt;
    }
    if (!(*c)["reussi"].b) {
        erreur = "chargement raté : " + (*c)["erreur"].s;
        return std::nullopt;
    }
    return c;
}

std::string Systeme::ServirApresBoot(const std::string& lettre) {
    // Keys wait in the terminal in order, so the boot letter may follow r at once; g waits for the menu to be
    // back, so that the boot is known to have passed before the service starts.
    Touche("r");
    Touche(lettre);
    // The menu's text may still be on screen from before r, so daisim's boot report is awaited
    // first.
    const auto boot = Attendre("boot", 40);
    if (!boot || !(*boot)["verifie"].b) return "boot raté ; écran :\n" + Ecran(tmux);
    if (!AttendreTexte(tmux, "Affectation des touches", 20)) return "le menu ne revient pas :\n" + Ecran(tmux);
    Touche("g");
    if (!AttendreTexte(tmux, "GererFichiers", 20)) return "le service ne démarre pas :\n" + Ecran(tmux);
    return "";
}

void Systeme::Commande(const std::string& ligne) { Ecrire(daisim, ligne + "\n"); }

void Systeme::Touche(const std::string& touche) { e2e::Touche(tmux, touche); }

// Reports of other kinds met on the way go to `rapports` and are not handed out by a later call,
// so events have to be awaited in the order they arrive.
std::optional<Json> Systeme::Attendre(const std::string& evenement, double secondes) {
    return ProchainRapport(daisim, evenement, secondes, &rapports);
}

std::optional<Json> ProchainRapport(Processus& daisim, const std::string& evenement, double secondes,
                                    std::vector<Json>* lus) {
    // The deadline is fixed once, so a stream of other reports cannot prolong the wait.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
    for (;;) {
        const double reste = std::chrono::duration<double>(fin - std::chrono::steady_clock::now()).count();
        std::string ligne;
        if (reste <= 0 || !LireLigne(daisim, ligne, reste)) return std::nullopt;
        Json j;
        if (!LireJson(ligne, j)) continue;
        if (lus) lus->push_back(j);
        if (j["evenement"].s == evenement) return j;
    }
}

std::optional<int> Systeme::FinKestran(double secondes) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
    while (std::chrono::steady_clock::now() < fin) {
        // The shell creates the file before echo fills it, so an empty one counts, like a missing
        // one, as not ended yet.
        const std::string code = Lire("kestran.fin");
        if (!code.empty()) return std::atoi(code.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

std::string Systeme::Lire(const std::string& fichier) const {
    std::ifstream f(dossier + "/" + fichier, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Systeme::AttendreTaille(const std::string& fichier, size_t taille, double secondes) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
    while (Lire(fichier).size() < taille) {
        if (std::chrono::steady_clock::now() >= fin) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<daisim::FichierDai> MagasinAvecGros(size_t taille) {
    std::vector<daisim::FichierDai> fichiers = daisim::MagasinDemo();
    std::vector<uint8_t> gros;
    // Since 13 is odd, 256 bytes in a row hold every value once (i = 20 gives 260, stored as 4),
    // so a lost or repeated byte shows in a comparison.
    for (size_t i = 0; i < taille; ++i)
        gros.push_back(static_cast<uint8_t>(i * 13));
    fichiers.push_back({"GROS", 1, 4, {gros}, false});
    return fichiers;
}

// Each block is a two-byte length, high byte first, one byte passed over, the data, and one more
// byte passed over: n + 4 in all. With a leading block of 7 data bytes, i goes from 1 to 12. A
// block cut short ends the walk, and the whole ones before it are kept.
std::vector<std::string> BlocsDuFichier(const std::string& chemin) {
    const std::vector<uint8_t> c = essai::LireFichier(chemin);
    std::vector<std::string> blocs;
    size_t i = 1;  // the type byte
    bool tete = true;
    while (i + 3 <= c.size()) {
        const size_t n = c[i] * 256u + c[i + 1];
        if (i + 3 + n + 1 > c.size()) break;
        if (!tete)
            blocs.push_back(
                daisim::HexOctets({c.begin() + static_cast<long>(i + 3), c.begin() + static_cast<long>(i + 3 + n)}));
        tete = false;
        i += n + 4;
    }
    return blocs;
}

std::vector<std::string> OctetsRecus(const Json& chargement) {
    std::vector<std::string> r;
    for (const Json& b : chargement["blocs"].elements)
        r.push_back(b["octets"].s);
    return r;
}

// Records are 70 bytes and fields two, low byte first, with `champ` counted from 0: record 2,
// field 3 starts at 70 + 6 = 76. A file too short gives -1, which no 16-bit value can equal.
int ChampToc(const std::string& toc, int rec, int champ) {
    const size_t p = static_cast<size_t>((rec - 1) * 70 + champ * 2);
    if (p + 1 >= toc.size()) return -1;
    return static_cast<uint8_t>(toc[p]) | (static_cast<uint8_t>(toc[p + 1]) << 8);
}

}  // namespace e2e

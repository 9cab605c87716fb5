// The whole system for one test: a store in a fresh folder, daisim on its pseudo-terminal, and
// kestran in a tmux pane connected to it through daisim's --link path.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/magasin.h"
#include "tests/e2e/json_mini.h"
#include "tests/e2e/processus.h"
#include "tests/e2e/tmux.h"

namespace e2e {

struct Systeme {
    std::string dossier;
    Processus daisim;
    Tmux tmux;
    std::vector<Json> rapports;               // every report read so far, in order
    std::vector<std::string> optionsKestran;  // after --port, e.g. {"--trace", "trace.txt"}
    std::vector<std::string> optionsDaisim;   // after daisim's own, e.g. {"--interruptions", "500"}
    std::string environnementKestran;         // before the program, e.g. "LANG=C LC_ALL=C"
    std::string programmeKestran;             // in place of kestran itself, e.g. "setpriv ... kestran"
    // Run once the store and daisim's line are there, before kestran starts (their rights).
    std::function<void(const std::string& dossier, const std::string& ligne)> avantKestran;
    // Where the store's folder is made: by default the system's temporary folder (TMPDIR); a test
    // that runs kestran as another user gives /tmp, since a private TMPDIR would shut it out.
    std::string parentDossier;
    // The name kestran gives the line: by default daisim's link; the Windows tests run kestran.exe
    // under Wine on a COM port that leads to the link.
    std::function<std::string(const std::string& lien)> portKestran = [](const std::string& lien) { return lien; };

    Systeme() = default;
    Systeme(const Systeme&) = delete;
    ~Systeme();

    // Returns an error text, empty when both programs run.
    std::string Demarrer(const std::vector<daisim::FichierDai>& fichiers, double delaiSecondes = 30);
    // Takes control of the DAI after its reset, boots the loader of `lettre` (2EC by default) and
    // starts the file service; returns an error text, empty once the service listens.
    std::string ServirApresBoot(const std::string& lettre = "b");
    void Commande(const std::string& ligne);  // to daisim
    void Touche(const std::string& touche);   // to kestran
    // The next report of that kind, waiting up to `secondes`.
    std::optional<Json> Attendre(const std::string& evenement, double secondes);
    // kestran's exit status once it has ended, or nothing after `secondes`.
    std::optional<int> FinKestran(double secondes);
    std::string Lire(const std::string& fichier) const;
    // Until `fichier` in the store's folder holds at least `taille` bytes, up to `secondes`.
    bool AttendreTaille(const std::string& fichier, size_t taille, double secondes);
};

// The next report of that kind from daisim's output, waiting up to `secondes`; every report read
// on the way is added to `lus` when given.
std::optional<Json> ProchainRapport(Processus& daisim, const std::string& evenement, double secondes,
                                    std::vector<Json>* lus = nullptr);

// The data blocks of a data file as it lies on disk (the type byte and the leading block passed
// over), each as upper-case hex of its data bytes.
std::vector<std::string> BlocsDuFichier(const std::string& chemin);
// The bytes the DAI stored from each block of a load report, as upper-case hex.
std::vector<std::string> OctetsRecus(const Json& chargement);
// Boots the 2EC loader, serves, has daisim run `commande` (a load) and gives the load's time in
// ms, or nothing with the reason in `erreur`. For the benchmarks.
std::optional<double> DureeDuChargement(Systeme& s, const std::string& commande, std::string& erreur);
// The demo store and GROS (type 1, record 4), one block of `taille` bytes: long enough for a
// step to happen while it is on the line (10,000 bytes take about 10.4 s).
std::vector<daisim::FichierDai> MagasinAvecGros(size_t taille);
// The same, with daisim's whole report of the load (its time is "duree_ms").
std::optional<Json> RapportDuChargement(Systeme& s, const std::string& commande, std::string& erreur);
// A 16-bit field of record `rec` (from 1) of a TOC file.
int ChampToc(const std::string& toc, int rec, int champ);

}  // namespace e2e

// The command line of tombril's modes, parsed into plain values; nothing runs here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace depot {

enum class Mode { Importer, Verifier, Exporter, Reconstruire, Lister, Aide };

struct FichierAImporter {
    std::string chemin;
    std::optional<std::string> nom;   // --name, UTF-8 as typed
    std::optional<int16_t> type;      // --type
};

struct Commande {
    Mode mode = Mode::Aide;
    std::vector<FichierAImporter> fichiers;  // import
    std::string designation;                 // export: record number or name
    std::string sortie;                      // export: the file to write, "-" for standard output
    bool json = false;                       // list --json
};

// `args` starts with the mode word (import, verify, export, rebuild or reconstruire, list). False with a French `erreur`
// when the line is wrong; --help or -h anywhere gives Mode::Aide.
bool AnalyserArguments(const std::vector<std::string>& args, Commande& cmd, std::string& erreur);

bool EstModeDepot(const std::string& mot);

}  // namespace depot

// The command line of tombril's modes, parsed into plain values; nothing runs here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cassette/canaux.h"

namespace depot {

enum class Mode { Importer, Verifier, Exporter, Reconstruire, Lister, Ecouter, Aide };

struct FichierAImporter {
    std::string chemin;
    std::optional<std::string> nom;  // --name, UTF-8 as typed
    std::optional<int16_t> type;     // --type
};

// import --essai, --canal: for the whole command (the options of each file are in importer.h).
struct OptionsCommandeImport {
    bool essai = false;  // report what the files hold, write nothing
    cassette::Canal canal = cassette::Canal::PlusFort;
    bool progression = false;      // a progress bar on standard error for long recordings
    bool analyse = false;          // a histogram of each recording's half-periods, nothing written
    bool accepterDouteux = false;  // import files whose unclear bits no second reading confirms
};

// export --wav, --frequence, --inverse.
struct OptionsExport {
    bool wav = false;
    int frequence = 44100;
    bool inverse = false;  // the ROM's high level as positive samples, the opposite of a real DAI
};

// ecouter (listen): --peripherique, --frequence, --accepter-douteux.
struct OptionsEcoute {
    std::string peripherique;  // a part of the input device's name; empty: the default input
    int frequence = 44100;
    bool accepterDouteux = false;
};

struct Commande {
    Mode mode = Mode::Aide;
    std::vector<FichierAImporter> fichiers;  // import
    OptionsCommandeImport import;
    std::string designation;  // export: record number or name
    std::string sortie;       // export: the file to write, "-" for standard output
    OptionsExport exportation;
    OptionsEcoute ecoute;
    bool json = false;  // list --json
};

// `args` starts with the mode word (import, verify, export, rebuild or reconstruire, list,
// ecouter or listen). False
// with a French `erreur` when the line is wrong; --help or -h anywhere gives Mode::Aide.
bool AnalyserArguments(const std::vector<std::string>& args, Commande& cmd, std::string& erreur);

bool EstModeDepot(const std::string& mot);

}  // namespace depot

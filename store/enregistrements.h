// Cassette recordings in and out of the store: a recording decoded into the DAI files it holds,
// each one then imported as a .dai file would be; a data file written out as a recording.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/capture_audio.h"
#include "store/arguments.h"
#include "store/importer.h"

namespace depot {

// One file into the store, as import does it, with its line on `out` or `err`; `libelle` names it
// in the report (its path, or where it was found in a recording).
Issue InscrireFichier(const FichierAImporter& f, const std::string& libelle, const std::vector<uint8_t>& octets,
                      std::ostream& out, std::ostream& err);

// tombril ecouter: what `capture` hears decoded as it comes, each good file imported as it ends,
// until the capture ends or `arreter` says so. `niveau`: a one-line level meter on `err`.
int Ecouter(plat::CaptureAudio& capture, const OptionsEcoute& options, const std::function<bool()>& arreter,
            bool niveau, std::ostream& out, std::ostream& err);

// The file is a recording (its extension names a sound format), not a DAI file.
bool EstEnregistrement(const std::string& chemin);

// How one decoded file fared in the store.
using ImporterDecode =
    std::function<Issue(const FichierAImporter& f, const std::string& libelle, const std::vector<uint8_t>& octets)>;

// Decodes the recording and hands every good file to `importer`, in the order of the recording;
// damaged ones are reported on `err` and nothing of them is written. The worst of the outcomes;
// a recording that cannot be read or holds no file is refused.
Issue ImporterEnregistrement(const FichierAImporter& f, const OptionsCommandeImport& options,
                             const ImporterDecode& importer, std::ostream& out, std::ostream& err);

// --essai on a DAI file: what it holds, or why import would refuse it; writes nothing.
Issue EssayerFichierDAI(const FichierAImporter& f, std::ostream& out, std::ostream& err);

// For a well-formed data file that does not hold the three blocks of a cassette file (the DAI's
// LOAD from tape reads three): what the user is told on import and export. Empty otherwise.
std::string AvertissementBlocs(const std::vector<uint8_t>& octets);

// ", programme BASIC" (the kind of a DAI cassette file), or nothing for other files.
std::string MentionGenre(const std::vector<uint8_t>& octets);

// The data file as the recording a DAI loads from tape, in `sortie`, which must not exist:
// 0 or the errno.
// `trames` receives the recording's length in samples.
int EcrireEnregistrement(const std::vector<uint8_t>& octets, const std::string& sortie, const OptionsExport& options,
                         int64_t& trames);

}  // namespace depot

// Cassette recordings in and out of the store: a recording decoded into the DAI files it holds,
// each one then imported as a .dai file would be; a data file written out as a recording.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "store/arguments.h"
#include "store/importer.h"

namespace depot {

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

// ", programme BASIC" (the kind of a DAI cassette file), or nothing for other files.
std::string MentionGenre(const std::vector<uint8_t>& octets);

// The data file as the recording a DAI loads from tape, in `sortie`, which must not exist:
// 0 or the errno.
int EcrireEnregistrement(const std::vector<uint8_t>& octets, const std::string& sortie, const OptionsExport& options);

}  // namespace depot

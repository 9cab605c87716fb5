// Import of one DAI file given as its bytes, for `tombril import` and for any other source of DAI
// files (a tape recording's decoded files): the layout checked, the data file written under the
// lowest free number and its entry appended to TOC, both or neither.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace depot {

struct OptionsImport {
    std::optional<std::string> nom;  // the DAI name, UTF-8 (--name); else the leading block's text
    std::optional<int16_t> type;     // the type (--type); else the digit of the type byte
    std::string nomSource;           // the name when the leading block is not printable (UTF-8)
    // The DAI name as the DAI's own bytes (code page 437), stored unchanged; before `nom`.
    std::optional<std::string> nomOctets;
    // The earlier entries of the same type and whole name are renamed in the append's writes.
    bool garderHomonymes = false;
};

// In rising gravity: the outcome of several files is the largest of theirs.
enum class Issue {
    Importe,
    Refuse,  // this file is refused; the others may go on
    Arret,   // the store itself failed (TOC, the folder): no other file should be tried
};

struct BilanImport {
    Issue issue = Issue::Refuse;
    std::string raison;         // French (UTF-8), when not imported
    std::string avertissement;  // French (UTF-8): an entry of the same type and name was there
    int16_t enreg = 0;          // the new entry's record
    int16_t index = 0;          // its data file's number
    std::string nom;            // the DAI name stored (code page 437)
    int16_t type = 0;
    std::vector<std::string> gardes;  // the derived names given to the earlier entries (code page 437)
    // The entry is written but TOC's flush failed (issue Arret, `raison` says so): it may be in,
    // and is served while the disk holds it.
    bool ecrit = false;
};

BilanImport ImporterOctets(const std::vector<uint8_t>& octets, const OptionsImport& options);

}  // namespace depot

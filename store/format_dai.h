// A data file of the store is a DAI file: the file format's check, and what the store makes of
// the leading block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fichierdai/analyse.h"
#include "fichierdai/checksum.h"

namespace depot {

using fdai::Analyse;
using fdai::AnalyserFichierDAI;
using fdai::BlocDAI;
using fdai::ChecksumDAI;
using fdai::Defaut;
using fdai::TexteDefaut;

// The data bytes of the leading block; empty when the layout is bad.
std::string TexteBlocEnTete(std::span<const uint8_t> octets, const Analyse& a);

// True when a leading block's text can stand as the DAI name: printable ASCII, not all blanks.
bool NomImprimable(const std::string& texte);

}  // namespace depot

// The DAI file as the cassette reads and writes it: the file format's own names, taken into the
// cassette's namespace for its decoder and encoder. A cassette file has exactly three blocks.
#pragma once

#include "fichierdai/blocs.h"
#include "fichierdai/checksum.h"
#include "fichierdai/types.h"

namespace cassette {

using fdai::AjouterChecksum;
using fdai::BlocsDAI;
using fdai::ChecksumDAI;
using fdai::GenreFichier;
using fdai::kBlocsParFichier;
using fdai::kDepartChecksum;
using fdai::kTypeBasic;
using fdai::kTypeBinaire;
using fdai::kTypeTableau;
using fdai::LireBlocs;
using fdai::NomFichier;

}  // namespace cassette

// tombril's command-line modes: import DAI files into the store, verify the store, export one
// file out of it. Without one of these mode words tombril runs its interactive program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "store/arguments.h"

namespace depot {

// -1 when argv[1] is not one of the mode words; else the exit status of the mode.
int ExecuterSousCommande(int argc, char** argv);

// The French help of these modes, for tombril's --help.
std::string TexteAide();

// The modes themselves, writing their report to `out` and their complaints to `err`. They work
// on TOC and the data files of the current folder. Exit status: 0 when all went well.
int Importer(const std::vector<FichierAImporter>& fichiers, std::ostream& out, std::ostream& err);
// Audio files among `fichiers` are cassette recordings: every DAI file found in them is imported.
int Importer(const std::vector<FichierAImporter>& fichiers, const OptionsCommandeImport& options, std::ostream& out,
             std::ostream& err);
int Verifier(std::ostream& out, std::ostream& err);
// With `sortie` "-" the bytes go to `out` and the report to `err`.
int Exporter(const std::string& designation, const std::string& sortie, std::ostream& out, std::ostream& err);
// With `options.wav`, the file is written as a cassette recording instead of copied.
int Exporter(const std::string& designation, const std::string& sortie, const OptionsExport& options, std::ostream& out,
             std::ostream& err);
int Reconstruire(std::ostream& out, std::ostream& err);
int Lister(bool json, std::ostream& out, std::ostream& err);

}  // namespace depot

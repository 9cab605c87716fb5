// Running the Windows build's programs under Wine: the prefix inside the Windows build's folder,
// quiet (WINEDEBUG=-all), never asking for a display; its COM5 leads wherever a test says.
#pragma once

#include <string>

namespace e2e {

// "" when the Windows programs can run here, else why not (for GTEST_SKIP).
std::string WineIndisponible();
// The shell's words that run `programme` (kestran.exe...) of the Windows build under Wine.
std::string SousWine(const std::string& programme);
// Makes COM`numero` of the prefix lead to `cible` (a pty or a link to one); "" or the error.
std::string RelierCom(int numero, const std::string& cible);
// Runs a shell command, its standard output and error together, and its exit status.
struct Sortie {
    std::string texte;
    int code = -1;
};
Sortie Executer(const std::string& commande);

}  // namespace e2e

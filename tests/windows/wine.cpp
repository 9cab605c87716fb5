/*
 * Composes shell commands that start Windows programs under Wine and runs them through popen.
 * SousWine only builds the text; Executer runs it and collects the outcome. Only WineIndisponible
 * checks that the build and Wine are there, so it goes first.
 */
#include "tests/windows/wine.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace e2e {

namespace fs = std::filesystem;

namespace {
std::string Prefixe() { return std::string(KESTRAN_WINDOWS) + "/wine"; }
}  // namespace

std::string WineIndisponible() {
    if (std::string(KESTRAN_WINDOWS).empty()) return "KESTRAN_WINDOWS not given (no Windows build)";
    if (!fs::exists(std::string(KESTRAN_WINDOWS) + "/kestran.exe")) return "no kestran.exe in KESTRAN_WINDOWS";
    if (std::string(WINE_BIN).empty()) return "wine is missing";
    return "";
}

std::string SousWine(const std::string& programme) {
    // No display, no debugger dialog, no Gecko or Mono installer questions.
    return "WINEPREFIX='" + Prefixe() +
           "' WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' " + WINE_BIN + " '" +
           KESTRAN_WINDOWS + "/" + programme + "'";
}

std::string RelierCom(int numero, const std::string& cible) {
    // Wine maps DOS devices through links here: numero 5 gives dosdevices/com5.
    const fs::path lien = fs::path(Prefixe()) / "dosdevices" / ("com" + std::to_string(numero));
    std::error_code ec;
    // create_symlink fails on an existing path, so the old link goes first; its call then resets
    // ec.
    fs::remove(lien, ec);
    fs::create_symlink(cible, lien, ec);
    return ec ? "COM" + std::to_string(numero) + " : " + ec.message() : "";
}

Sortie Executer(const std::string& commande) {
    Sortie s;
    FILE* p = ::popen((commande + " 2>&1 </dev/null").c_str(), "r");
    if (!p) return s;
    std::array<char, 4096> tampon{};
    size_t n = 0;
    // Reads to end of file before pclose, so a full pipe cannot block the child.
    while ((n = std::fread(tampon.data(), 1, tampon.size(), p)) > 0)
        s.texte.append(tampon.data(), n);
    const int etat = ::pclose(p);
    // Exit 3 gives 3; death by signal gives -1, as when popen fails.
    s.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    return s;
}

}  // namespace e2e

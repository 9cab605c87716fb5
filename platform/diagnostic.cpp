/*
 * Builds check results and turns them into a report: Bon and Echec store their texts already in
 * code page 437, so RapportDiagnostic appends them as they are.
 */
#include "platform/diagnostic.h"

#include "base/cp437.h"

namespace plat {

Verification Bon(const std::string& utf8) { return {true, Cp437(utf8), {}}; }

Verification Echec(const std::string& utf8, std::vector<std::string> remedes) {
    for (std::string& r : remedes)
        r = Cp437(r);
    return {false, Cp437(utf8), std::move(remedes)};
}

std::string Liste(const std::vector<std::string>& noms) {
    std::string liste;
    for (const std::string& n : noms)
        liste += (liste.empty() ? "" : ", ") + n;
    return liste;
}

// Adds to what sortie already holds; one failed check makes the result 1, and an empty list gives
// 0.
int RapportDiagnostic(const std::vector<Verification>& verifications, std::string& sortie) {
    int code = 0;
    for (const Verification& v : verifications) {
        sortie += (v.ok ? "[ok]    " : Cp437("[ÉCHEC] ")) + v.texte + "\n";
        for (const std::string& r : v.remedes)
            sortie += "        -> " + r + "\n";
        if (!v.ok) code = 1;
    }
    return code;
}

}  // namespace plat

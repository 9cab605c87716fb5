// kestran --diagnostic on Windows: the COM port is known to the system, can be opened and is not
// held by another program; the FTDI latency timer from the registry, with the fix in words.
#include "base/cp437.h"
#include "platform/diagnostic.h"
#include "platform/ligne_serie.h"
#include "platform/minuterie_latence.h"
#include "platform/ports_serie.h"
#include "platform/win32.h"

namespace plat {

std::vector<Verification> Diagnostiquer(const std::string& port, const LieuxSysteme& /*lieux*/) {
    std::vector<Verification> v;
    const std::string nom = NomTty(port);
    const std::vector<PortSerie> ports = TrouverPortsSerie();
    bool connu = false;
    std::string amical;
    for (const PortSerie& p : ports) {
        if (NomTty(p.chemin) != nom) continue;
        connu = true;
        amical = p.cible;
    }
    // A port that a driver made without listing it (Wine's dosdevices, some virtual ports) is a
    // name of the DOS device space all the same.
    wchar_t cible[512];
    if (!connu && ::QueryDosDeviceW(Large(nom).c_str(), cible, 512) != 0) connu = true;
    // A port mapped in neither is there all the same when it opens, or when it is held.
    if (!connu) {
        HANDLE h = ::CreateFileW((L"\\\\.\\" + Large(nom)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        const DWORD err = h == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS;
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        connu = err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND;
    }
    std::vector<std::string> chemins;
    for (const PortSerie& p : ports)
        chemins.push_back(p.chemin);
    const std::string presents = Liste(chemins);

    // 1. The port exists.
    if (!connu) {
        v.push_back(Echec("Le port série " + nom + " n'existe pas sur cette machine" +
                              (presents.empty() ? "." : " (ports présents : " + presents + ")."),
                          {"Branchez l'adaptateur ; le Gestionnaire de périphériques, Ports (COM et LPT), donne son "
                           "numéro COM.",
                           "Un adaptateur sans pilote y figure sous Autres périphériques : installez le pilote de "
                           "son fabricant."}));
        return v;
    }
    v.push_back(Bon("Le port série " + nom + " existe" + (amical.empty() ? "." : " : " + amical + ".")));

    // 2. It can be opened, and no other program holds it.
    LigneSerie ligne;
    const std::string erreur = OuvrirLigneSerie(ligne, port);
    FermerLigneSerie(ligne);
    if (!erreur.empty()) {
        v.push_back({false,
                     erreur,
                     {Cp437("Fermez le programme qui utilise le port (terminal série, autre kestran, logiciel "
                            "d'un modem), puis relancez kestran --diagnostic.")}});
        return v;
    }
    v.push_back(Bon("Le port série " + nom +
                    " s'ouvre et se règle à 9600 bauds, 8N1 ; aucun autre programme ne le "
                    "tient."));

    // 3. The adapter's latency timer.
    const int minuterie = LireMinuterieLatence(port);
    if (minuterie < 0) {
        v.push_back(Bon("Minuterie de latence : sans objet ici (pas un adaptateur FTDI)."));
    } else if (minuterie > kMinuterieLatenceMax) {
        std::vector<std::string> remedes;
        for (const std::string& l : AvisMinuterieLatence(port, minuterie))
            remedes.push_back(Utf8De(l));
        v.push_back(
            Echec("Minuterie de latence " + std::to_string(minuterie) + " ms : trop lente pour le service de fichiers.",
                  remedes));
    } else {
        v.push_back(Bon("Minuterie de latence " + std::to_string(minuterie) + " ms."));
    }
    return v;
}

// Windows tells no holder of a device without a driver's help.
std::string ProgrammesQuiTiennent(const std::string& /*port*/, const LieuxSysteme& /*lieux*/) { return {}; }

}  // namespace plat

// The FTDI latency timer on Windows: the driver keeps it in the registry, under the device's
// entry of FTDIBUS, beside the COM port's name ("Device Parameters": PortName, LatencyTimer).
#include <cctype>

#include "base/cp437.h"
#include "platform/minuterie_latence.h"
#include "platform/win32.h"

namespace plat {

namespace {

std::string Majuscules(std::string t) {
    // toupper is undefined for negative values, which a plain char above 127 can be, hence the
    // cast through unsigned char.
    for (char& c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

// The sub-keys' names of an open key.
std::vector<std::wstring> SousCles(HKEY cle) {
    std::vector<std::wstring> noms;
    // The index grows until the call refuses it; a failure ends the list with the names gathered
    // so far.
    for (DWORD i = 0;; ++i) {
        wchar_t nom[256];
        // Goes in as the buffer's size in characters and comes back as the name's length without
        // its terminator, so it must be set again on each turn.
        DWORD taille = 256;
        if (::RegEnumKeyExW(cle, i, nom, &taille, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        noms.emplace_back(nom, taille);
    }
    return noms;
}

}  // namespace

// Drops the device prefix and raises the case: "\\.\com12" and "com12" both give "COM12". There is
// no link to resolve here.
std::string NomTty(const std::string& peripherique) {
    const std::string prefixe = "\\\\.\\";
    return Majuscules(peripherique.rfind(prefixe, 0) == 0 ? peripherique.substr(prefixe.size()) : peripherique);
}

// Walks two levels under FTDIBUS, hardware then instance, and looks in each instance's parameters
// for the wanted port. The result stays -1 when nothing matches.
int LireMinuterieLatence(const std::string& peripherique, const std::string& /*racineSys*/) {
    const std::wstring port = Large(NomTty(peripherique));
    HKEY bus = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Enum\\FTDIBUS", 0, KEY_READ, &bus) !=
        ERROR_SUCCESS)
        return -1;
    int ms = -1;
    for (const std::wstring& materiel : SousCles(bus)) {
        HKEY cleMateriel = nullptr;
        // An entry that does not open is passed over, so the others are still searched.
        if (::RegOpenKeyExW(bus, materiel.c_str(), 0, KEY_READ, &cleMateriel) != ERROR_SUCCESS) continue;
        for (const std::wstring& instance : SousCles(cleMateriel)) {
            const std::wstring chemin = instance + L"\\Device Parameters";
            wchar_t nom[64] = {};
            DWORD taille = sizeof nom;
            DWORD minuterie = 0;
            DWORD tailleMinuterie = sizeof minuterie;
            // The order of the tests matters: the timer is read only once PortName matches, so
            // another adapter's value never reaches ms. The type flags make a value of another
            // registry type count as a failure.
            if (::RegGetValueW(cleMateriel, chemin.c_str(), L"PortName", RRF_RT_REG_SZ, nullptr, nom, &taille) ==
                    ERROR_SUCCESS &&
                _wcsicmp(nom, port.c_str()) == 0 &&
                ::RegGetValueW(cleMateriel, chemin.c_str(), L"LatencyTimer", RRF_RT_REG_DWORD, nullptr, &minuterie,
                               &tailleMinuterie) == ERROR_SUCCESS)
                ms = static_cast<int>(minuterie);
        }
        ::RegCloseKey(cleMateriel);
    }
    ::RegCloseKey(bus);
    return ms;
}

std::vector<std::string> AvisMinuterieLatence(const std::string& peripherique, int ms) {
    // An unknown timer, -1, passes this test as well and gives no notice.
    if (ms <= kMinuterieLatenceMax) return {};
    return {
        Cp437("L'adaptateur USB-série " + NomTty(peripherique) + " retient les octets reçus jusqu'à " +
              std::to_string(ms) + " ms (sa minuterie de latence) : chaque octet d'un chargement coûte alors autant."),
        Cp437("Dans le Gestionnaire de périphériques : Ports (COM et LPT), " + NomTty(peripherique) +
              ", Propriétés, Paramètres du port, Avancé, Temporisateur de latence = 1, puis débranchez et "
              "rebranchez l'adaptateur."),
    };
}

}  // namespace plat

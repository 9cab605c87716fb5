// The COM ports of a Windows machine: the registry's HARDWARE\DEVICEMAP\SERIALCOMM lists every one
// that a driver made; SetupAPI gives the adapter's name ("USB Serial Port (COM5)") where it knows it.

#include <algorithm>
#include <cstdlib>

#include "base/cp437.h"
#include "platform/ports_serie.h"
#include "platform/win32.h"

namespace plat {

namespace {

// "COM5" -> 5, for the order of the list.
int Numero(const std::string& port) { return port.size() > 3 ? std::atoi(port.c_str() + 3) : 0; }

std::string NomAmical(const std::string& port) {
    HDEVINFO ensemble = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (ensemble == INVALID_HANDLE_VALUE) return {};
    std::string trouve;
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof info;
    for (DWORD i = 0; trouve.empty() && ::SetupDiEnumDeviceInfo(ensemble, i, &info); ++i) {
        wchar_t nom[256] = {};
        if (!::SetupDiGetDeviceRegistryPropertyW(ensemble, &info, SPDRP_FRIENDLYNAME, nullptr,
                                                 reinterpret_cast<BYTE*>(nom), sizeof nom - sizeof(wchar_t), nullptr))
            continue;
        const std::string amical = Etroit(nom);
        if (amical.find("(" + port + ")") != std::string::npos) trouve = amical;
    }
    ::SetupDiDestroyDeviceInfoList(ensemble);
    return trouve;
}

}  // namespace

std::vector<PortSerie> TrouverPortsSerie(const std::string& /*racineDev*/) {
    std::vector<PortSerie> ports;
    HKEY cle = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &cle) != ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; ++i) {
        wchar_t valeur[256];
        DWORD tailleValeur = 256;
        wchar_t donnee[64] = {};
        DWORD tailleDonnee = sizeof donnee - sizeof(wchar_t);
        DWORD type = 0;
        if (::RegEnumValueW(cle, i, valeur, &tailleValeur, nullptr, &type, reinterpret_cast<BYTE*>(donnee),
                            &tailleDonnee) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ) continue;
        const std::string port = Etroit(donnee);
        ports.push_back({port, NomAmical(port)});
    }
    ::RegCloseKey(cle);
    std::sort(ports.begin(), ports.end(), [](const PortSerie& a, const PortSerie& b) {
        return Numero(a.chemin) != Numero(b.chemin) ? Numero(a.chemin) < Numero(b.chemin) : a.chemin < b.chemin;
    });
    return ports;
}

int ListerPortsSerie(std::ostream& sortie, const std::string& racineDev, const std::string& /*racineSys*/) {
    const std::vector<PortSerie> ports = TrouverPortsSerie(racineDev);
    if (ports.empty()) {
        sortie << "Aucun port série sur cette machine (branchez l'adaptateur USB-série, puis regardez le "
                  "Gestionnaire de périphériques, Ports (COM et LPT)).\n";
        return 0;
    }
    for (const PortSerie& p : ports)
        sortie << p.chemin << (p.cible.empty() ? "" : "  " + p.cible) << "\n";
    return static_cast<int>(ports.size());
}

ChoixPort ChoisirPort(const std::string& /*parDefaut*/, const char* variable, const std::string& racineDev) {
    const std::string autre =
        " ; --port COMn ou KESTRAN_PORT en choisit un autre, et kestran --list-ports liste ceux de cette machine.";
    if (variable && *variable)
        return {variable, Cp437(std::string("KESTRAN_PORT choisit le port ") + variable + autre), true};
    const std::vector<PortSerie> ports = TrouverPortsSerie(racineDev);
    if (ports.empty()) return {"COM1", Cp437("Aucun port COM n'est présent : kestran essaie COM1" + autre), false};
    return {ports[0].chemin, Cp437("kestran prend " + ports[0].chemin + ", le premier port COM présent" + autre), true};
}

}  // namespace plat

// The COM ports of a Windows machine: the registry's HARDWARE\DEVICEMAP\SERIALCOMM lists every one
// that a driver made; SetupAPI gives the adapter's name ("USB Serial Port (COM5)"), maker, driver,
// USB ids and serial number where it knows them.

#include <algorithm>
#include <cstdlib>

#include "base/cp437.h"
#include "platform/ports_serie.h"
#include "platform/win32.h"

namespace plat {

namespace {

// "COM5" -> 5, for the order of the list.
int Numero(const std::string& port) { return port.size() > 3 ? std::atoi(port.c_str() + 3) : 0; }

// The buffer starts zeroed and the call is offered one character less than it holds, so the text
// ends with a zero whatever the registry stored. A property that is absent or too long gives an
// empty string.
std::string Propriete(HDEVINFO ensemble, SP_DEVINFO_DATA& info, DWORD propriete) {
    wchar_t texte[256] = {};
    if (!::SetupDiGetDeviceRegistryPropertyW(ensemble, &info, propriete, nullptr, reinterpret_cast<BYTE*>(texte),
                                             sizeof texte - sizeof(wchar_t), nullptr))
        return {};
    return Etroit(texte);
}

// What SetupAPI knows of the adapter behind `port`: its name ("USB Serial Port (COM5)"), maker,
// driver service and, from its instance ID, the USB ids and serial number.
FaitsAdaptateur FaitsPort(const std::string& port) {
    FaitsAdaptateur f;
    HDEVINFO ensemble = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (ensemble == INVALID_HANDLE_VALUE) return f;
    SP_DEVINFO_DATA info{};
    // SetupAPI checks this size and refuses the structure without it, so it is set before the
    // first call.
    info.cbSize = sizeof info;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(ensemble, i, &info); ++i) {
        const std::string amical = Propriete(ensemble, info, SPDRP_FRIENDLYNAME);
        // The parentheses are part of the search: "(COM1)" is not found in "USB Serial Port
        // (COM10)", where a bare "COM1" would be.
        if (amical.find("(" + port + ")") == std::string::npos) continue;
        wchar_t instance[512] = {};
        // This assignment replaces the whole structure, so it must come before the three fields
        // below, which it would otherwise blank.
        if (::SetupDiGetDeviceInstanceIdW(ensemble, &info, instance, 512, nullptr))
            f = FaitsInstanceWindows(Etroit(instance));
        f.produit = amical;
        f.fabricant = Propriete(ensemble, info, SPDRP_MFG);
        f.pilote = Propriete(ensemble, info, SPDRP_SERVICE);
        break;
    }
    ::SetupDiDestroyDeviceInfoList(ensemble);
    return f;
}

}  // namespace

std::vector<PortSerie> TrouverPortsSerie(const std::string& /*racineDev*/) {
    std::vector<PortSerie> ports;
    HKEY cle = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &cle) != ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; ++i) {
        wchar_t valeur[256];
        // The call overwrites both sizes with the lengths it found, so they are set afresh at each
        // turn; kept from a short entry, they would make a longer one fail and end the list early.
        DWORD tailleValeur = 256;
        wchar_t donnee[64] = {};
        DWORD tailleDonnee = sizeof donnee - sizeof(wchar_t);
        DWORD type = 0;
        if (::RegEnumValueW(cle, i, valeur, &tailleValeur, nullptr, &type, reinterpret_cast<BYTE*>(donnee),
                            &tailleDonnee) != ERROR_SUCCESS)
            break;
        // An entry that is not text is skipped, while a failed call, the normal end of the values
        // included, leaves the loop.
        if (type != REG_SZ) continue;
        const std::string port = Etroit(donnee);
        // Here the second field carries the adapter's friendly name, not a path.
        ports.push_back({port, FaitsPort(port).produit});
    }
    ::RegCloseKey(cle);
    std::sort(ports.begin(), ports.end(), [](const PortSerie& a, const PortSerie& b) {
        // By number, COM2 comes before COM10; the text decides between equal numbers. ChoisirPort
        // relies on this order, as it takes the first entry.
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
    for (const PortSerie& p : ports) {
        // The list kept just the friendly name, so SetupAPI is asked again for the maker, the
        // driver and the USB ids.
        const std::string details = TexteAdaptateur(FaitsPort(p.chemin));
        sortie << p.chemin << (details.empty() ? "" : "  (" + details + ")") << "\n";
    }
    return static_cast<int>(ports.size());
}

ChoixPort ChoisirPort(const std::string& /*parDefaut*/, const char* variable, const std::string& racineDev) {
    const std::string autre =
        " ; --port COMn ou KESTRAN_PORT en choisit un autre, et kestran --list-ports liste ceux de cette machine.";
    if (variable && *variable)
        return {variable, Cp437(std::string("KESTRAN_PORT choisit le port ") + variable + autre), true};
    const std::vector<PortSerie> ports = TrouverPortsSerie(racineDev);
    // COM1 is a mere attempt here, so deduit stays false, unlike for a port that was found.
    if (ports.empty()) return {"COM1", Cp437("Aucun port COM n'est présent : kestran essaie COM1" + autre), false};
    // The lowest number wins, whatever the hardware: with COM1 built in and an adapter on COM5,
    // COM1 is taken.
    return {ports[0].chemin, Cp437("kestran prend " + ports[0].chemin + ", le premier port COM présent" + autre), true};
}

}  // namespace plat

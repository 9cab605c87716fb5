// The console's Ctrl handler in the place of the signals: Ctrl+C, Ctrl+Break and the closing of the
// console window end the run through the program's own path, as SIGINT and SIGHUP do elsewhere.
// The handler runs on a thread of its own: it only notes the event and wakes the wait.
#include <atomic>
#include <cstdlib>

#include "platform/signaux.h"
#include "platform/win32.h"

namespace plat {

namespace {
std::atomic<int> gSignalFin{0};
std::atomic<bool> gRedimension{false};
std::atomic<int> gDifferes{0};
HANDLE gReveil = nullptr;
HANDLE gRendu = nullptr;  // set once the program gave the console back (for a closing window)

BOOL WINAPI Noter(DWORD evenement) {
    int signal = SIGINT;
    if (evenement == CTRL_BREAK_EVENT) signal = SIGBREAK;
    if (evenement == CTRL_CLOSE_EVENT || evenement == CTRL_LOGOFF_EVENT || evenement == CTRL_SHUTDOWN_EVENT)
        signal = SIGTERM;
    int aucun = 0;
    gSignalFin.compare_exchange_strong(aucun, signal);
    if (gReveil) ::SetEvent(gReveil);
    // Windows ends the process as soon as this returns for a closing console: give the program's
    // own path a few seconds to restore the console and close its files first.
    if (signal == SIGTERM && gRendu) ::WaitForSingleObject(gRendu, 4000);
    return TRUE;
}

void Rendu() {
    if (gRendu) ::SetEvent(gRendu);
}
}  // namespace

bool InstallerSignaux() {
    if (!gReveil) {
        gReveil = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        gRendu = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!gReveil || !gRendu) return false;
        std::atexit(Rendu);
    }
    return ::SetConsoleCtrlHandler(Noter, TRUE) != 0;
}

// Windows has no file-size signal: a write past a limit fails with its error.
void IgnorerDepassementTaille() {}

int SignalFin() { return gDifferes.load() > 0 ? 0 : gSignalFin.load(); }

void NoterRedimension() { gRedimension = true; }

bool PrendreRedimension() { return gRedimension.exchange(false); }

bool RedimensionEnAttente() { return gRedimension.load(); }

int DescripteurSignaux() { return -1; }

HANDLE EvenementSignaux() { return gReveil; }

void ViderSignaux() {
    if (gReveil && gSignalFin.load() == 0) ::ResetEvent(gReveil);
}

const char* NomSignal(int signal) {
    switch (signal) {
        case SIGTERM: return "fermeture de la console";
        case SIGINT: return "Ctrl+C";
        case SIGBREAK: return "Ctrl+Pause";
        default: return "?";
    }
}

SignauxDifferes::SignauxDifferes() { gDifferes.fetch_add(1); }

SignauxDifferes::~SignauxDifferes() { gDifferes.fetch_sub(1); }

}  // namespace plat

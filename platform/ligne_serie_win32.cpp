// The serial line on a Windows COM port: 9600 8N1, no flow control, DTR and RTS raised. Windows
// opens a COM port for one program only: that exclusive open is the lock. Reads return at once
// with what the driver holds (COMMTIMEOUTS MAXDWORD, 0, 0), so nothing blocks: one read takes all
// of it into the port's own buffer, for the register reads that follow; a write of one
// byte is over as soon as the driver has it. No read or WaitCommEvent is ever left in flight:
// Wine loses received bytes around them (a byte read while a write waits, or at a timeout).
// A wait for received bytes looks at the port instead, often while bytes flow and rarely once the
// line is quiet (horloge_reelle_win32).
#include <io.h>

#include <cerrno>

#include "base/cp437.h"
#include "platform/horloge_reelle.h"
#include "platform/ligne_serie.h"
#include "platform/win32.h"

namespace plat {

// The same bits as the termios modem lines, so that modemDemande reads the same everywhere.
constexpr int kLigneDtr = 0x002;
constexpr int kLigneRts = 0x004;

struct PortWin32 {
    HANDLE port = INVALID_HANDLE_VALUE;
    HANDLE reservation = nullptr;  // the port's named mutex, held while it is open
    bool minuterieFine = false;    // timeBeginPeriod(1) asked, to give back at close
    double dernierOctet = -1e9;    // SecondesMonotones() of the last byte in or out
    // What one read took from the driver and the line has not yet handed on.
    uint8_t recus[256] = {};
    DWORD premier = 0, fin = 0;
    double derniereLecture = -1e9;  // SecondesMonotones() of the last ReadFile
    DCB ancienDcb{};
    COMMTIMEOUTS anciensDelais{};

    PortWin32() = default;
    ~PortWin32() {
        if (reservation) ::CloseHandle(reservation);
        if (minuterieFine) ::timeEndPeriod(1);
    }
    PortWin32(const PortWin32&) = delete;
    PortWin32& operator=(const PortWin32&) = delete;
};

namespace {

bool Ouvert(const LigneSerie& ligne) {
    return ligne.fd >= 0 && ligne.win32 && ligne.win32->port != INVALID_HANDLE_VALUE;
}

// "COM5", "com5" or "\\.\COM5": the device name that CreateFileW opens (COM10 and above only
// open through \\.\).
std::wstring NomDevice(const std::string& chemin) {
    if (chemin.rfind("\\\\.\\", 0) == 0) return Large(chemin);
    return L"\\\\.\\" + Large(chemin);
}

void PerdueSur(LigneSerie& ligne, DWORD err) { systeme::Perdue(ligne, Cp437(TexteErreurWin32(err))); }

constexpr double kEntreLectures = 0.1;  // seconds

}  // namespace

namespace systeme {

const uint8_t kModemALOuverture = kMcrDTR | kMcrRTS;  // raised by the port's settings

void Recevoir(LigneSerie& ligne) {
    if (ligne.lu >= 0 || !Ouvert(ligne)) return;
    PortWin32& p = *ligne.win32;
    if (p.premier == p.fin) {
        // A read is a round trip to the driver (to Wine's server, 0.1 ms), where the count of
        // bytes received is asked of the device alone: a read is made when there is something
        // to take, and then takes it all. A port that cannot say reads as ever, and the read
        // says why; a peer that hung up shows only to a read, made every kEntreLectures.
        COMSTAT etat{};
        DWORD erreurs = 0;
        const double maintenant = SecondesMonotones();
        if (::ClearCommError(p.port, &erreurs, &etat) && etat.cbInQue == 0 &&
            maintenant - p.derniereLecture < kEntreLectures)
            return;
        p.derniereLecture = maintenant;
        DWORD n = 0;
        if (!::ReadFile(p.port, p.recus, sizeof p.recus, &n, nullptr)) {
            const DWORD err = ::GetLastError();
            // Wine can end a read that found nothing with "broken pipe": the port itself says
            // whether it is still there.
            if (err == ERROR_BROKEN_PIPE && ::ClearCommError(p.port, &erreurs, &etat)) return;
            return PerdueSur(ligne, err);
        }
        if (n == 0) return;
        p.premier = 0;
        p.fin = n;
        p.dernierOctet = maintenant;
    }
    ligne.lu = p.recus[p.premier++];
}

void Emettre(LigneSerie& ligne, uint8_t octet) {
    if (!Ouvert(ligne)) return;  // out: dropped, as on a pulled cable
    DWORD n = 0;
    if (!::WriteFile(ligne.win32->port, &octet, 1, &n, nullptr)) return PerdueSur(ligne, ::GetLastError());
    ligne.win32->dernierOctet = SecondesMonotones();
    // No flow control: only a port that stopped working keeps a byte past the write timeout.
    if (n == 0) PerdueSur(ligne, ERROR_TIMEOUT);
}

void AppliquerModem(LigneSerie& ligne, uint8_t avant, uint8_t apres) {
    if (!Ouvert(ligne)) return;
    HANDLE h = ligne.win32->port;
    const bool dtr = apres & 1, rts = apres & 2;
    if (dtr != static_cast<bool>(avant & 1)) ::EscapeCommFunction(h, dtr ? SETDTR : CLRDTR);
    if (rts != static_cast<bool>(avant & 2)) ::EscapeCommFunction(h, rts ? SETRTS : CLRRTS);
    ligne.modemDemande = (dtr ? kLigneDtr : 0) | (rts ? kLigneRts : 0);
}

void VidangerRegistreEmission(LigneSerie& /*ligne*/) {}  // a write keeps no byte back

}  // namespace systeme

bool OctetRecu(LigneSerie& ligne) {
    systeme::Recevoir(ligne);
    return ligne.lu >= 0;
}

double SecondesDepuisDernierOctet(const LigneSerie& ligne) {
    return Ouvert(ligne) ? SecondesMonotones() - ligne.win32->dernierOctet : 1e9;
}

std::string systeme::OuvrirPeripherique(LigneSerie& ligne, const std::string& chemin) {
    auto p = std::make_shared<PortWin32>();
    // Windows opens a COM port for one program only; the named mutex also tells apart another
    // kestran that holds it, where a driver lets a second program in (Wine, some virtual ports).
    std::wstring nom = NomDevice(chemin).substr(4);
    ::CharUpperW(nom.data());
    p->reservation = ::CreateMutexW(nullptr, TRUE, (L"Local\\kestran-" + nom).c_str());
    if (p->reservation && ::GetLastError() == ERROR_ALREADY_EXISTS)
        return Echouer(ligne, chemin, EtapeOuverture::Verrou, ERROR_ALREADY_EXISTS);
    p->port =
        ::CreateFileW(NomDevice(chemin).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (p->port == INVALID_HANDLE_VALUE) return Echouer(ligne, chemin, EtapeOuverture::Ouverture, ::GetLastError());
    ligne.win32 = p;
    ligne.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(p->port), 0);
    if (ligne.fd < 0) {
        ::CloseHandle(p->port);
        p->port = INVALID_HANDLE_VALUE;
        return Echouer(ligne, chemin, EtapeOuverture::Ouverture, ERROR_TOO_MANY_OPEN_FILES);
    }
    if (::GetFileType(p->port) != FILE_TYPE_CHAR) return Echouer(ligne, chemin, EtapeOuverture::PasUnTerminal, 0);
    p->ancienDcb.DCBlength = sizeof(DCB);
    if (!::GetCommState(p->port, &p->ancienDcb) || !::GetCommTimeouts(p->port, &p->anciensDelais))
        return Echouer(ligne, chemin, EtapeOuverture::Reglage, ::GetLastError());
    ligne.reglagesSauves = true;

    DCB dcb = p->ancienDcb;
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    COMMTIMEOUTS delais{};
    delais.ReadIntervalTimeout = MAXDWORD;  // with both totals 0: return at once with what is there
    delais.WriteTotalTimeoutConstant = 2000;
    if (!::SetCommState(p->port, &dcb) || !::SetCommTimeouts(p->port, &delais))
        return Echouer(ligne, chemin, EtapeOuverture::Reglage, ::GetLastError());
    ligne.modemDemande = kLigneDtr | kLigneRts;
    // The waits look at the port each millisecond: the system's timer must tick that often.
    p->minuterieFine = ::timeBeginPeriod(1) == TIMERR_NOERROR;
    // Whatever the adapter's buffers held from before is not for this run.
    ::PurgeComm(p->port, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    return {};
}

void systeme::FermerPeripherique(LigneSerie& ligne) {
    if (ligne.win32 && ligne.win32->port != INVALID_HANDLE_VALUE) {
        PortWin32& p = *ligne.win32;
        ::PurgeComm(p.port, PURGE_RXABORT | PURGE_TXABORT);
        if (ligne.reglagesSauves) {
            ::SetCommState(p.port, &p.ancienDcb);
            ::SetCommTimeouts(p.port, &p.anciensDelais);
        }
        if (ligne.fd >= 0) {
            ::_close(ligne.fd);  // closes the handle with it
        } else {
            ::CloseHandle(p.port);
        }
        p.port = INVALID_HANDLE_VALUE;
    }
    ligne.win32.reset();
}

void systeme::ViderPeripherique(LigneSerie& ligne, bool entree) {
    if (!Ouvert(ligne)) return;
    if (entree) ligne.win32->premier = ligne.win32->fin = 0;
    ::PurgeComm(ligne.win32->port, entree ? PURGE_RXCLEAR : PURGE_TXCLEAR | PURGE_TXABORT);
}

std::string MessageOuverture(const std::string& chemin, EtapeOuverture etape, int err) {
    const auto e = static_cast<DWORD>(err);
    switch (etape) {
        case EtapeOuverture::PasUnTerminal: return Cp437(chemin + " n'est pas un port série.");
        case EtapeOuverture::Verrou:
            return Cp437("Le port série " + chemin +
                         " est utilisé par un autre kestran. Fermez-le, puis relancez ; kestran --diagnostic --port " +
                         chemin + " en dit plus.");
        case EtapeOuverture::Reglage:
            return Cp437("Impossible de régler le port série " + chemin + " : " + TexteErreurWin32(e) + ".");
        case EtapeOuverture::Ouverture:
            // Windows gives a COM port to one program at a time and says "access denied" to the next.
            if (e != ERROR_ACCESS_DENIED && e != ERROR_SHARING_VIOLATION) break;
            [[fallthrough]];
        default:
            // Windows names no holder of a device without a driver's help: the user knows their programs.
            return Cp437("Le port série " + chemin +
                         " est utilisé par un autre programme (un terminal, un autre kestran ?). "
                         "Fermez-le, puis relancez ; kestran --diagnostic --port " +
                         chemin + " en dit plus.");
    }
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
        return Cp437("Le port série " + chemin +
                     " n'existe pas sur cette machine. kestran --list-ports liste les ports série ; "
                     "le Gestionnaire de périphériques (Ports (COM et LPT)) donne le numéro de l'adaptateur.");
    }
    return Cp437("Impossible d'ouvrir le port série " + chemin + " : " + TexteErreurWin32(e) + ".");
}

}  // namespace plat

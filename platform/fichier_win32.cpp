// Files on Windows: opened with CreateFileW, sharing read, write and delete with the other holders
// as POSIX files do (so that a rename can put a new file in the place of one still open), then
// handed to the C runtime as a descriptor, which is what Fichier holds. Reads and writes by
// position, FlushFileBuffers to make them durable, MoveFileExW to replace in one step.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/fichier.h"
#include "platform/win32.h"

namespace plat {

namespace {

HANDLE Poignee(const Fichier& f) { return reinterpret_cast<HANDLE>(::_get_osfhandle(f.fd)); }

constexpr DWORD kPartage = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int Ouvrir(Fichier& f, const std::string& nom, DWORD acces, DWORD creation) {
    HANDLE h = ::CreateFileW(Large(nom).c_str(), acces, kPartage, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = ::GetLastError();
        // A folder opened as a file says "access denied"; POSIX says what it is.
        const DWORD attributs = ::GetFileAttributesW(Large(nom).c_str());
        if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY)) return EISDIR;
        return ErrnoDeWin32(err);
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    if (fd < 0) {
        ::CloseHandle(h);
        return EMFILE;
    }
    f.fd = fd;
    f.nom = nom;
    return 0;
}

}  // namespace

int OuvrirFichier(Fichier& f, const std::string& nom, Acces acces, bool creer) {
    DWORD droits = GENERIC_READ;
    if (acces == Acces::Ecriture) droits = GENERIC_WRITE;
    if (acces == Acces::LectureEcriture) droits = GENERIC_READ | GENERIC_WRITE;
    return Ouvrir(f, nom, droits, creer ? OPEN_ALWAYS : OPEN_EXISTING);
}

void SortieBinaire() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool EstUnDossier(const std::string& nom) {
    const DWORD attributs = ::GetFileAttributesW(Large(nom).c_str());
    return attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY);
}

int CreerExclusif(Fichier& f, const std::string& nom) { return Ouvrir(f, nom, GENERIC_WRITE, CREATE_NEW); }

int OuvrirRegulier(Fichier& f, const std::string& nom, int64_t maximum) {
    if (const int err = Ouvrir(f, nom, GENERIC_READ, OPEN_EXISTING)) return err;
    int err = 0;
    if (::GetFileType(Poignee(f)) != FILE_TYPE_DISK) err = kPasRegulier;
    if (err == 0 && TailleFichier(f) > maximum) err = kTropGrand;
    if (err) FermerFichier(f);
    return err;
}

long systeme::EcrireMorceau(Fichier& f, int64_t position, const char* octets, size_t taille) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(position);
    o.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD n = 0;
    const DWORD morceau = static_cast<DWORD>(std::min<size_t>(taille, 1u << 30));
    if (!::WriteFile(Poignee(f), octets, morceau, &n, &o)) return -ErrnoDeWin32(::GetLastError());
    return static_cast<long>(n);
}

long systeme::LireMorceau(Fichier& f, int64_t position, char* octets, size_t taille) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(position);
    o.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD n = 0;
    const DWORD morceau = static_cast<DWORD>(std::min<size_t>(taille, 1u << 30));
    if (!::ReadFile(Poignee(f), octets, morceau, &n, &o)) {
        const DWORD err = ::GetLastError();
        return err == ERROR_HANDLE_EOF ? 0 : -ErrnoDeWin32(err);
    }
    return static_cast<long>(n);
}

int64_t TailleFichier(const Fichier& f) {
    LARGE_INTEGER taille{};
    if (!::GetFileSizeEx(Poignee(f), &taille)) return -1;
    return taille.QuadPart;
}

bool DesigneEncore(const Fichier& f, const std::string& nom) {
    BY_HANDLE_FILE_INFORMATION ouvert{};
    if (!::GetFileInformationByHandle(Poignee(f), &ouvert)) return false;
    Fichier autre;
    if (Ouvrir(autre, nom, 0, OPEN_EXISTING) != 0) return false;
    BY_HANDLE_FILE_INFORMATION nomme{};
    const bool lu = ::GetFileInformationByHandle(Poignee(autre), &nomme);
    FermerFichier(autre);
    return lu && ouvert.dwVolumeSerialNumber == nomme.dwVolumeSerialNumber &&
           ouvert.nFileIndexHigh == nomme.nFileIndexHigh && ouvert.nFileIndexLow == nomme.nFileIndexLow;
}

Identite IdentiteDe(const Fichier& f) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (f.fd < 0 || !::GetFileInformationByHandle(Poignee(f), &info)) return {};
    return {info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

int Tronquer(Fichier& f, int64_t taille) {
    FILE_END_OF_FILE_INFO fin{};
    fin.EndOfFile.QuadPart = taille;
    if (!::SetFileInformationByHandle(Poignee(f), FileEndOfFileInfo, &fin, sizeof fin))
        return ErrnoDeWin32(::GetLastError());
    return 0;
}

int systeme::SynchroniserFichier(Fichier& f) {
    if (::FlushFileBuffers(Poignee(f))) return 0;
    // A file opened for reading only cannot be flushed, and has nothing to flush.
    const DWORD err = ::GetLastError();
    return err == ERROR_ACCESS_DENIED ? 0 : ErrnoDeWin32(err);
}

void FermerFichier(Fichier& f) {
    if (f.fd >= 0) ::_close(f.fd);
    f.fd = -1;
}

int SupprimerFichier(const std::string& nom) {
    return ::DeleteFileW(Large(nom).c_str()) ? 0 : ErrnoDeWin32(::GetLastError());
}

int Lier(const std::string& de, const std::string& vers) {
    return ::CreateHardLinkW(Large(vers).c_str(), Large(de).c_str(), nullptr) ? 0 : ErrnoDeWin32(::GetLastError());
}

// A process whose number is taken again by a new one is not gone: its file is left for later.
bool systeme::ProcessusDisparu(long pid) {
    HANDLE processus = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (processus) {
        ::CloseHandle(processus);
        return false;
    }
    return ::GetLastError() == ERROR_INVALID_PARAMETER;
}

long systeme::NumeroDeProcessus() { return static_cast<long>(::GetCurrentProcessId()); }

void systeme::Cacher(const std::string& nom) { ::SetFileAttributesW(Large(nom).c_str(), FILE_ATTRIBUTE_HIDDEN); }

namespace {

// The POSIX rename of Windows 10: the new file takes the name even while the old one is open
// elsewhere (MoveFileExW refuses that). False where the system or the file system lacks it.
bool RenommerPosix(const std::wstring& de, const std::wstring& vers) {
    HANDLE h = ::CreateFileW(de.c_str(), DELETE | SYNCHRONIZE, kPartage, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<char> tampon(sizeof(FILE_RENAME_INFO) + vers.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(tampon.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->FileNameLength = static_cast<DWORD>(vers.size() * sizeof(wchar_t));
    std::copy(vers.begin(), vers.end(), info->FileName);
    // FileRenameInfoEx (Windows 10 1709 and later), by its number: the headers name it only for the
    // newest targets.
    const auto renommageEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
    const bool fait = ::SetFileInformationByHandle(h, renommageEx, info, static_cast<DWORD>(tampon.size()));
    if (fait) ::FlushFileBuffers(h);
    ::CloseHandle(h);
    return fait;
}

}  // namespace

int Renommer(const std::string& de, const std::string& vers) {
    // The full path: the rename information takes no name relative to the current folder.
    wchar_t complet[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(Large(vers).c_str(), MAX_PATH * 4, complet, nullptr);
    if (n > 0 && n < MAX_PATH * 4 && RenommerPosix(Large(de), std::wstring(complet, n))) return 0;
    if (::MoveFileExW(Large(de).c_str(), Large(vers).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return ErrnoDeWin32(::GetLastError());
}

// NTFS makes a folder's entries durable with the changes that made them (MOVEFILE_WRITE_THROUGH):
// there is no folder to flush.
int systeme::SynchroniserDossier() { return 0; }

std::vector<std::string> systeme::NomsDuDossierCourant() {
    std::vector<std::string> noms;
    WIN32_FIND_DATAW trouve{};
    HANDLE recherche = ::FindFirstFileW(L"*", &trouve);
    if (recherche == INVALID_HANDLE_VALUE) return noms;
    do {
        noms.push_back(Etroit(trouve.cFileName));
    } while (::FindNextFileW(recherche, &trouve));
    ::FindClose(recherche);
    return noms;
}

}  // namespace plat

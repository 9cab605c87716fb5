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

FauteEcriture gFaute = nullptr;

int Faute(const Fichier& f, int64_t position, size_t taille) { return gFaute ? gFaute(f, position, taille) : 0; }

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

void PoserFauteEcriture(FauteEcriture faute) { gFaute = faute; }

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

int EcrireA(Fichier& f, int64_t position, const void* octets, size_t taille) {
    if (const int err = Faute(f, position, taille)) return err;
    const auto* p = static_cast<const char*>(octets);
    while (taille > 0) {
        OVERLAPPED o{};
        o.Offset = static_cast<DWORD>(position);
        o.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD n = 0;
        const DWORD morceau = static_cast<DWORD>(std::min<size_t>(taille, 1u << 30));
        if (!::WriteFile(Poignee(f), p, morceau, &n, &o)) return ErrnoDeWin32(::GetLastError());
        if (n == 0) return ENOSPC;
        p += n;
        position += n;
        taille -= n;
    }
    return 0;
}

long LireA(Fichier& f, int64_t position, void* octets, size_t taille) {
    auto* p = static_cast<char*>(octets);
    size_t total = 0;
    while (total < taille) {
        OVERLAPPED o{};
        const int64_t ici = position + static_cast<int64_t>(total);
        o.Offset = static_cast<DWORD>(ici);
        o.OffsetHigh = static_cast<DWORD>(ici >> 32);
        DWORD n = 0;
        const DWORD morceau = static_cast<DWORD>(std::min<size_t>(taille - total, 1u << 30));
        if (!::ReadFile(Poignee(f), p + total, morceau, &n, &o)) {
            const DWORD err = ::GetLastError();
            if (err == ERROR_HANDLE_EOF) break;
            return -ErrnoDeWin32(err);
        }
        if (n == 0) break;
        total += n;
    }
    return static_cast<long>(total);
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

int Synchroniser(Fichier& f) {
    if (const int err = Faute(f, -1, 0)) return err;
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

namespace {

// The hidden files of processes that are gone, removed: a process that no longer runs will not
// link its file. One whose number is taken again by a new process is left for later.
void RetirerProvisoiresAbandonnes() {
    WIN32_FIND_DATAW trouve{};
    HANDLE recherche = ::FindFirstFileW(L".tombril-*", &trouve);
    if (recherche == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> abandonnes;
    do {
        const long pid = std::wcstol(trouve.cFileName + 9, nullptr, 10);
        if (pid <= 0) continue;
        HANDLE processus = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
        if (processus) {
            ::CloseHandle(processus);
        } else if (::GetLastError() == ERROR_INVALID_PARAMETER) {
            abandonnes.push_back(trouve.cFileName);
        }
    } while (::FindNextFileW(recherche, &trouve));
    ::FindClose(recherche);
    for (const std::wstring& nom : abandonnes)
        ::DeleteFileW(nom.c_str());
}

}  // namespace

int CreerProvisoire(Fichier& f) {
    RetirerProvisoiresAbandonnes();
    for (int k = 0;; ++k) {
        const std::string nom = ".tombril-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(k);
        const int err = CreerExclusif(f, nom);
        if (err != EEXIST) {
            if (err == 0) ::SetFileAttributesW(Large(nom).c_str(), FILE_ATTRIBUTE_HIDDEN);
            return err;
        }
    }
}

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
int SynchroniserDossierCourant() { return 0; }

std::vector<int> FichiersNumerotes() {
    std::vector<int> numeros;
    WIN32_FIND_DATAW trouve{};
    HANDLE recherche = ::FindFirstFileW(L"?????", &trouve);
    if (recherche == INVALID_HANDLE_VALUE) return numeros;
    do {
        const std::wstring nom = trouve.cFileName;
        if (nom.size() != 5 || !std::all_of(nom.begin(), nom.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
            continue;
        numeros.push_back(std::stoi(nom));
    } while (::FindNextFileW(recherche, &trouve));
    ::FindClose(recherche);
    std::sort(numeros.begin(), numeros.end());
    return numeros;
}

}  // namespace plat

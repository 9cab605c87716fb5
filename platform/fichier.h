// Files read and written by byte position, with no user-space buffer: what is written is in the
// kernel's hands when the call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class Acces { Lecture, Ecriture, LectureEcriture };

struct Fichier {
    int fd = -1;
    std::string nom;
    bool Ouvert() const { return fd >= 0; }
};

// 0, or the errno of the failure. `creer` makes a missing file, empty; nothing is truncated.
int OuvrirFichier(Fichier& f, const std::string& nom, Acces acces, bool creer);
// True when `nom` names a folder (through a symbolic link too).
bool EstUnDossier(const std::string& nom);
// Standard output carries bytes as they are from now on: Windows' C runtime would otherwise write
// every LF of a DAI file as CR LF. Nothing to do on POSIX systems.
void SortieBinaire();
// Creates `nom` for writing, failing with EEXIST when it is there already: 0 or the errno.
int CreerExclusif(Fichier& f, const std::string& nom);
// Opens for reading a file that must be a regular one of at most `maximum` bytes, without ever
// blocking (a FIFO or a device would wait in open()): 0, or the errno, or one of these two.
inline constexpr int kPasRegulier = -2;
inline constexpr int kTropGrand = -3;
int OuvrirRegulier(Fichier& f, const std::string& nom, int64_t maximum);
// 0, or the errno (a short write counts as ENOSPC).
int EcrireA(Fichier& f, int64_t position, const void* octets, size_t taille);
// Number of bytes read (fewer at the end of the file), or -errno.
long LireA(Fichier& f, int64_t position, void* octets, size_t taille);
int64_t TailleFichier(const Fichier& f);  // -1 on error
// True while `nom` still names the file open in `f` (not replaced by a rename since it was opened).
bool DesigneEncore(const Fichier& f, const std::string& nom);
// Cuts the file back to `taille` bytes: 0 or the errno.
int Tronquer(Fichier& f, int64_t taille);
// Flushes the file to the disk: 0 or the errno.
int Synchroniser(Fichier& f);
void FermerFichier(Fichier& f);
int SupprimerFichier(const std::string& nom);  // 0 or the errno
// Gives the file `de` a second name `vers`, failing with EEXIST when that is taken: 0 or the errno.
int Lier(const std::string& de, const std::string& vers);
// Creates for writing a new hidden file of this process in the current folder (".tombril-PID-K"),
// its name in f.nom: 0 or the errno. It first removes those of processes that are gone (killed
// before they could remove their own).
int CreerProvisoire(Fichier& f);
// Puts `de` in the place of `vers` in one step: 0 or the errno.
int Renommer(const std::string& de, const std::string& vers);
// Makes the names created in the current folder durable: 0 or the errno.
int SynchroniserDossierCourant();
// What tells one file from another on this machine, to know a file again after it was closed
// (all zero when it cannot be had).
struct Identite {
    uint64_t appareil = 0;
    uint64_t noeud = 0;
    bool operator==(const Identite&) const = default;
};
Identite IdentiteDe(const Fichier& f);
// The numbered files of the current folder: names of exactly five digits, in number order.
std::vector<int> FichiersNumerotes();

// The system's calls under the file layer (fichier_posix.cpp, fichier_win32.cpp).
namespace systeme {
// One write or read at `position`, of at most `taille` bytes: how many went, or -errno. A read
// gives 0 at the end of the file.
long EcrireMorceau(Fichier& f, int64_t position, const char* octets, size_t taille);
long LireMorceau(Fichier& f, int64_t position, char* octets, size_t taille);
int SynchroniserFichier(Fichier& f);  // 0 or the errno
int SynchroniserDossier();            // of the current folder; 0 or the errno
// Every name in the current folder (UTF-8).
std::vector<std::string> NomsDuDossierCourant();
// The process `pid` is known to run no more.
bool ProcessusDisparu(long pid);
long NumeroDeProcessus();
// Marks a file hidden, where the system's mark is not its leading dot.
void Cacher(const std::string& nom);
}  // namespace systeme

// The French words for a system error, as every message a user reads says it.
std::string TexteErreur(int err);

// A test puts a failing disk in the way of writes: while set, each EcrireA and Synchroniser first
// asks it, and a non-zero errno makes that call fail without writing anything.
using FauteEcriture = int (*)(const Fichier& f, int64_t position, size_t taille);
void PoserFauteEcriture(FauteEcriture faute);
// The same for a disk that takes the bytes but fails to make them durable: while set, each
// Synchroniser and SynchroniserDossierCourant asks it first with the file's name ("." for the
// folder), and a non-zero errno makes that call fail.
using FauteSynchro = int (*)(const std::string& nom);
void PoserFauteSynchro(FauteSynchro faute);

}  // namespace plat

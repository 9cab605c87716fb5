/*
 * Builds whole-file operations on the per-system calls of the systeme namespace: writes and reads
 * repeated until the full size is done, flushes, temporary files and the list of numbered files.
 * Writes and flushes first ask the test hooks held in two globals, and a non-zero answer comes
 * back as the error before the system is touched. Failures are return values: an errno, or its
 * negative for reads.
 */
#include "platform/fichier.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace plat {

namespace {

FauteEcriture gFaute = nullptr;

FauteSynchro gFauteSynchro = nullptr;

int Faute(const Fichier& f, int64_t position, size_t taille) { return gFaute ? gFaute(f, position, taille) : 0; }

int FauteDeSynchro(const std::string& nom) { return gFauteSynchro ? gFauteSynchro(nom) : 0; }

constexpr const char* kPrefixeProvisoire = ".tombril-";

// The hidden files that killed processes left behind, gone: a process that no longer runs will
// not link its file.
void RetirerProvisoiresAbandonnes() {
    const std::string prefixe = kPrefixeProvisoire;
    for (const std::string& nom : systeme::NomsDuDossierCourant()) {
        if (nom.rfind(prefixe, 0) != 0) continue;
        const long pid = std::strtol(nom.c_str() + prefixe.size(), nullptr, 10);
        // For ".tombril-412-0" strtol stops at the second dash and gives 412. A name without
        // digits there gives 0 and is left alone.
        if (pid > 0 && systeme::ProcessusDisparu(pid)) SupprimerFichier(nom);
    }
}

}  // namespace

void PoserFauteEcriture(FauteEcriture faute) { gFaute = faute; }

void PoserFauteSynchro(FauteSynchro faute) { gFauteSynchro = faute; }

int EcrireA(Fichier& f, int64_t position, const void* octets, size_t taille) {
    if (const int err = Faute(f, position, taille)) return err;
    const auto* p = static_cast<const char*>(octets);
    while (taille > 0) {
        const long n = systeme::EcrireMorceau(f, position, p, taille);
        if (n < 0) return static_cast<int>(-n);
        // A write that takes nothing would repeat for ever, so it ends as a full disk.
        if (n == 0) return ENOSPC;
        p += n;
        position += n;
        taille -= static_cast<size_t>(n);
    }
    return 0;
}

long LireA(Fichier& f, int64_t position, void* octets, size_t taille) {
    auto* p = static_cast<char*>(octets);
    size_t total = 0;
    while (total < taille) {
        const long n = systeme::LireMorceau(f, position + static_cast<int64_t>(total), p + total, taille - total);
        // An error after some bytes drops the count: the caller gets only the negative errno.
        if (n < 0) return n;
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    return static_cast<long>(total);
}

int Synchroniser(Fichier& f) {
    // Position -1 with size 0 lets the hook tell a flush from a write.
    if (const int err = Faute(f, -1, 0)) return err;
    if (const int err = FauteDeSynchro(f.nom)) return err;
    return systeme::SynchroniserFichier(f);
}

int SynchroniserDossierCourant() {
    if (const int err = FauteDeSynchro(".")) return err;
    return systeme::SynchroniserDossier();
}

int CreerProvisoire(Fichier& f) {
    RetirerProvisoiresAbandonnes();
    for (int k = 0;; ++k) {
        const std::string nom =
            kPrefixeProvisoire + std::to_string(systeme::NumeroDeProcessus()) + "-" + std::to_string(k);
        const int err = CreerExclusif(f, nom);
        // A taken name moves k on: while .tombril-412-0 stands, process 412 gets .tombril-412-1.
        if (err != EEXIST) {
            if (err == 0) systeme::Cacher(nom);
            return err;
        }
    }
}

std::vector<int> FichiersNumerotes() {
    std::vector<int> numeros;
    for (const std::string& nom : systeme::NomsDuDossierCourant()) {
        if (nom.size() != 5 || !std::all_of(nom.begin(), nom.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // Five digits fit an int; "00042" gives 42.
        numeros.push_back(std::stoi(nom));
    }
    std::sort(numeros.begin(), numeros.end());
    return numeros;
}

}  // namespace plat

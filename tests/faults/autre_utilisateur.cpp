/*
 * Gives a test a program path that another user can run, and lets its child become that user. As
 * root, the parent's request copies the program and tries the copy in a child running as nobody;
 * the answer, good or bad, is kept for later requests. Both public functions look at the effective
 * user id, so without root the path stays as given and the identity does not change.
 */
#include "tests/faults/autre_utilisateur.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "tests/commun/dossier_temporaire.h"

namespace faute {

namespace {

constexpr uid_t kNobody = 65534;

// Held as a static, so the folder goes at the normal exit of the test program.
struct DossierCopies {
    std::string chemin;
    ~DossierCopies() {
        std::error_code ec;
        if (!chemin.empty()) std::filesystem::remove_all(chemin, ec);
    }
};

// Whether nobody can run `chemin`: tried in a child, as the exec would be.
bool NobodyPeutLancer(const std::string& chemin) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The group goes first: once the user id is no longer root's, setgid would be refused.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        ::_exit(::access(chemin.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int statut = 0;
    return ::waitpid(pid, &statut, 0) == pid && WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
}

ProgrammeAtteignable Copier(const std::string& binaire) {
    static DossierCopies copies;
    namespace fs = std::filesystem;
    if (copies.chemin.empty()) {
        copies.chemin = essai::CreerDossierTemporaire("kestran-programmes", "/tmp");
        ::chmod(copies.chemin.c_str(), 0755);
    }
    const fs::path copie = fs::path(copies.chemin) / fs::path(binaire).filename();
    std::error_code ec;
    fs::copy_file(binaire, copie, fs::copy_options::overwrite_existing, ec);
    if (ec) return {"", "copie de " + binaire + " impossible : " + ec.message()};
    ::chmod(copie.c_str(), 0755);
    if (!NobodyPeutLancer(copie.string())) return {"", "nobody ne peut pas lancer " + copie.string()};
    return {copie.string(), ""};
}

}  // namespace

// The reference stays valid as programs are added, since a std::map does not move its elements.
const ProgrammeAtteignable& PourUnAutreUtilisateur(const std::string& binaire) {
    static std::map<std::string, ProgrammeAtteignable> connus;
    const auto trouve = connus.find(binaire);
    if (trouve != connus.end()) return trouve->second;
    ProgrammeAtteignable p = ::geteuid() == 0 ? Copier(binaire) : ProgrammeAtteignable{binaire, ""};
    return connus.emplace(binaire, p).first->second;
}

void CommeUnAutreUtilisateur() {
    if (::geteuid() != 0) return;
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(125);
}

}  // namespace faute

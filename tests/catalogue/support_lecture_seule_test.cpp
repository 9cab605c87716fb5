// A catalogue on a medium mounted read-only: the system says EROFS, not EACCES. The medium is a
// tmpfs in a user and mount namespace of the test's own, so that no privilege is needed; the
// test skips where the system gives no such namespace.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "catalogue/noyau.h"
#include "tests/catalogue/outils.h"

namespace essai {
namespace {

bool EcrireProc(const char* chemin, const std::string& texte) {
    const int fd = ::open(chemin, O_WRONLY);
    if (fd < 0) return false;
    const bool fait = ::write(fd, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
    ::close(fd);
    return fait;
}

struct Compte {
    bool saute = false;
    std::string texte;  // what did not hold, or why the test skips
};

// Runs `essai` in a child, in the current folder become a tmpfs of its own namespaces; `essai`
// gets the way to remount it read-only (true) or writable (false) and returns what did not hold.
Compte SurUnSupportAMoi(const std::function<std::string(const std::function<bool(bool)>&)>& essai) {
    int tube[2];
    if (::pipe(tube) != 0) return {false, "pipe"};
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        const auto dire = [&](const std::string& texte) {
            if (::write(tube[1], texte.data(), texte.size()) < 0) ::_exit(2);
            ::_exit(0);
        };
        const std::string point = std::filesystem::current_path().string();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) dire(std::string("SAUTE unshare : ") + std::strerror(errno));
        EcrireProc("/proc/self/setgroups", "deny");
        if (!EcrireProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !EcrireProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            dire("SAUTE uid_map");
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (::mount("tmpfs", point.c_str(), "tmpfs", 0, "size=1m") != 0)
            dire(std::string("SAUTE mount : ") + std::strerror(errno));
        if (::chdir(point.c_str()) != 0) dire("chdir");  // onto the new medium
        const auto monter = [&](bool lectureSeule) {
            return ::mount(nullptr, point.c_str(), nullptr, MS_REMOUNT | (lectureSeule ? MS_RDONLY : 0), nullptr) == 0;
        };
        dire(essai(monter));
    }
    ::close(tube[1]);
    std::string texte;
    char tampon[512];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;)
        texte.append(tampon, static_cast<size_t>(n));
    ::close(tube[0]);
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) return {false, "l'essai n'a pas fini : " + texte};
    if (texte.rfind("SAUTE ", 0) == 0) return {true, texte.substr(6)};
    return {false, texte};
}

struct SupportLectureSeule : EssaiCatalogue {};

// A, B and C at records 2 to 4, the cursor on A. A LOAD without a name is the search from the
// cursor, then the read that moves it on.
TEST_F(SupportLectureSeule, CurseurEnMemoirePropreAUnTOCEtLacheDesQueLEnTeteEstEcrit) {
    const Compte c = SurUnSupportAMoi([this](const std::function<bool(bool)>& monter) {
        std::string defauts;
        const auto verifier = [&](bool vrai, const std::string& quoi) {
            if (!vrai) defauts += quoi + "\n";
        };
        // The record the next LOAD of type 1 reads, and that read.
        const auto charger = [&](int16_t attendu, const std::string& quand) {
            int16_t trouve = -1;
            const cat::Resultat r = cat::RechercherType(1, trouve);
            verifier(r.Bon() && trouve == attendu,
                     quand + " : " + std::to_string(trouve) + " au lieu de " + std::to_string(attendu) + " " + r.texte);
            cat::EnregTOC e;
            const cat::Resultat l = cat::Lire(trouve, e);
            verifier(l.Bon(), quand + " : lecture refusée " + l.texte);
        };
        Catalogue(3);
        Curseur(2);
        const Octets avant = LireFichier(cat::kFichierTOC);
        if (!monter(true)) return std::string("SAUTE remontage en lecture seule : ") + std::strerror(errno);
        verifier(cat::EtatDuCatalogue() == cat::EtatTOC::LectureSeule, "état du catalogue");
        charger(2, "lecture seule, premier");
        charger(3, "lecture seule, second");
        verifier(LireFichier(cat::kFichierTOC) == avant, "TOC changé");

        // A new TOC put in its place, as a rebuild does: its own cursor, not the old one's.
        verifier(monter(false), "remontage");
        EcrireFichier("TOC.nouveau", avant);
        verifier(std::rename("TOC.nouveau", cat::kFichierTOC) == 0, "rename");
        verifier(monter(true), "remontage");
        charger(2, "nouveau TOC");

        // Writable again: the read writes the header, with the cursor it took from memory; from
        // then on the file's cursor is the one, also once the medium is read-only again.
        verifier(monter(false), "remontage");
        charger(3, "de nouveau en écriture");
        verifier(Entete().PtrCour == 4, "curseur écrit " + std::to_string(Entete().PtrCour));
        verifier(monter(true), "remontage");
        charger(4, "en-tête écrit puis lecture seule");
        return defauts;
    });
    if (c.saute) GTEST_SKIP() << c.texte;
    EXPECT_EQ(c.texte, "");
}

}  // namespace
}  // namespace essai

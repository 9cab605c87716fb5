/*
 * Carries bytes between the simulated line and a pseudo-terminal, delaying those bound for the PC.
 * Transmettre puts them in retenus, and Ecouler moves them to sortie and then to the pty; the
 * other way, Recueillir fills versDai. Brancher must have succeeded first, since these three do
 * nothing while branche is false. Debrancher empties the three buffers, so a replug starts with
 * nothing left over.
 */
#include "sim/cable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace daisim {

namespace {

// daisim's links point at the PC's end of a pseudo-terminal, and at nothing else.
bool CibleDePty(const std::string& cible) { return cible.rfind("/dev/pts/", 0) == 0; }

std::string LireLien(const std::string& lien) {
    char cible[4096];
    const ssize_t n = readlink(lien.c_str(), cible, sizeof cible - 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    return n < 0 ? std::string() : std::string(cible, static_cast<size_t>(n));
}

void RetirerLien(Cable& c) {
    // Only our own link: whatever someone put there since is theirs.
    if (!c.lienVers.empty() && LireLien(c.lien) == c.lienVers) unlink(c.lien.c_str());
    c.lienVers.clear();
}

}  // namespace

std::string VerifierLien(const std::string& lien) {
    struct stat s {};
    if (lstat(lien.c_str(), &s) != 0) {
        if (errno == ENOENT) return "";
        return lien + " : " + std::strerror(errno);
    }
    const std::string cible = S_ISLNK(s.st_mode) ? LireLien(lien) : std::string();
    if (!S_ISLNK(s.st_mode) || !CibleDePty(cible)) {
        return lien + " existe et n'est pas un lien de daisim : il est laissé tel quel";
    }
    struct stat t {};
    // stat follows the link where lstat did not: success means the terminal it names still exists,
    // failure that the link leads nowhere and may be replaced.
    if (stat(lien.c_str(), &t) == 0) {
        return lien + " mène au pseudo-terminal " + cible + ", qui est en service (un autre daisim tourne ?)";
    }
    return "";  // left by a daisim that is gone: replaced
}

std::string Brancher(Cable& c) {
    if (!c.lien.empty()) {
        // Checked before the pty is opened: a stale link to /dev/pts/5 would look live if the new
        // terminal were given number 5.
        if (std::string e = VerifierLien(c.lien); !e.empty()) return e;
    }
    if (std::string e = OuvrirPty(c.pty); !e.empty()) return e;
    if (!c.lien.empty()) {
        if (std::string e = Lier(c.lien, c.pty.chemin); !e.empty()) {
            FermerPty(c.pty);
            return e;
        }
        c.lienVers = c.pty.chemin;
    }
    c.branche = true;
    return "";
}

void Debrancher(Cable& c) {
    if (c.branche) FermerPty(c.pty);
    RetirerLien(c);
    c.branche = false;
    c.retenus.clear();
    c.sortie.clear();
    c.versDai.clear();
}

void Retirer(Cable& c) {
    Debrancher(c);
    c.rebrancherA = 0;
}

void Transmettre(Cable& c, const std::vector<uint8_t>& octets, Ns maintenant) {
    if (!c.branche || octets.empty()) return;  // unplugged: the bytes are lost
    // The clock starts with the first held byte, so later arrivals do not lengthen its wait.
    if (c.retenus.empty()) c.premierRetenuA = maintenant;
    c.retenus.insert(c.retenus.end(), octets.begin(), octets.end());
}

void Recueillir(Cable& c) {
    uint8_t tampon[4097];  // a packet's header and the pty's whole read buffer
    while (c.branche && c.versDai.size() < kTamponVersDai) {
        // The + 1 is for the packet header: with one byte of room left, two are asked for.
        const LuDuPc lu = LirePty(c.pty, tampon, std::min(sizeof tampon, kTamponVersDai - c.versDai.size() + 1));
        if (lu.sortieVidee) {
            c.versDai.clear();
            ++c.videsDuPc;
            continue;
        }
        if (lu.octets <= 0) return;
        c.versDai.insert(c.versDai.end(), tampon, tampon + lu.octets);
    }
}

void Ecouler(Cable& c, Ns maintenant) {
    if (!c.branche) return;
    while (!c.retenus.empty() &&
           (maintenant - c.premierRetenuA >= c.latence || c.retenus.size() >= kPaquetAdaptateur)) {
        const size_t n = std::min(c.retenus.size(), kPaquetAdaptateur);
        c.sortie.insert(c.sortie.end(), c.retenus.begin(), c.retenus.begin() + static_cast<long>(n));
        c.retenus.erase(c.retenus.begin(), c.retenus.begin() + static_cast<long>(n));
        // What stays behind starts a new wait: with 150 bytes held and a nonzero latency, two
        // packets of 62 leave and 26 wait again.
        c.premierRetenuA = maintenant;
    }
    if (!c.sortie.empty()) {
        const long k = EcrirePty(c.pty, c.sortie.data(), c.sortie.size());
        if (k > 0) c.sortie.erase(c.sortie.begin(), c.sortie.begin() + k);
    }
}

Ns ProchaineEcheance(const Cable& c, Ns maintenant) {
    Ns dans = -1;
    // A deadline already past becomes 0, which keeps it distinct from -1, nothing due.
    auto garder = [&dans](Ns d) { dans = dans < 0 ? std::max<Ns>(0, d) : std::min(dans, std::max<Ns>(0, d)); };
    if (c.branche && !c.retenus.empty()) garder(c.premierRetenuA + c.latence - maintenant);
    if (!c.branche && c.rebrancherA > 0) garder(c.rebrancherA - maintenant);
    return dans;
}

}  // namespace daisim

// A program run through the shell, as a user would type it: its status and what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace essai {

struct Resultat {
    int code = -1;       // the exit status; -1 when it did not exit normally
    std::string sortie;  // standard output and error together
};

// `commande` is a shell command line; standard input is /dev/null.
inline Resultat Executer(const std::string& commande) {
    Resultat r;
    FILE* f = ::popen((commande + " 2>&1 </dev/null").c_str(), "r");
    if (!f) return r;
    char tampon[4096];
    size_t n = 0;
    while ((n = std::fread(tampon, 1, sizeof tampon, f)) > 0)
        r.sortie.append(tampon, n);
    const int etat = ::pclose(f);
    r.code = WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
    return r;
}

}  // namespace essai

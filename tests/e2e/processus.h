// A child program with its standard input and output on pipes, read line by line with a time limit.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

struct Processus {
    pid_t pid = -1;
    int entree = -1;  // its standard input
    int sortie = -1;  // its standard output
    std::string tampon;
};

// Standard error goes to `fichierErreurs`.
bool Lancer(Processus& p, const std::vector<std::string>& argv, const std::string& fichierErreurs);
// The next line of its output without the line end; false after `secondes` or at its end.
bool LireLigne(Processus& p, std::string& ligne, double secondes);
void Ecrire(Processus& p, const std::string& texte);
// Closes its input, waits up to `secondes`, then kills it; returns its exit status (-1 if killed).
int Arreter(Processus& p, double secondes);

}  // namespace e2e

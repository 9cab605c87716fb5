// The few POSIX calls that the tests' helpers use, for the Windows build's tests under Wine
// (included before every test file there; see tests/sous_wine.cmake).
#pragma once

#include <direct.h>
#include <io.h>
#include <stdlib.h>
#include <string.h>

// A new folder from a template ending in XXXXXX, as POSIX mkdtemp; the template gets its name.
inline char* mkdtemp(char* modele) {
    for (int essai = 0; essai < 100; ++essai) {
        char copie[1024];
        strncpy(copie, modele, sizeof copie - 1);
        copie[sizeof copie - 1] = 0;
        if (_mktemp_s(copie, strlen(copie) + 1) != 0) return nullptr;
        if (_mkdir(copie) == 0) {
            strcpy(modele, copie);
            return modele;
        }
    }
    return nullptr;
}

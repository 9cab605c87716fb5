// For a test that runs a program as another user. Permission bits do not stop root, so as root
// the program runs as nobody; nobody may not reach the build tree (a checkout under a home folder
// of mode 0700, or in a mktemp -d folder), so the program is first copied into a fresh folder of
// mode 0755 under /tmp, removed when the test program ends. (/tmp itself, never TMPDIR: a
// private TMPDIR of mode 0700 would shut nobody out; the same holds for the folders handed to it.)
#pragma once

#include <string>

namespace faute {

struct ProgrammeAtteignable {
    std::string chemin;  // the program to run
    std::string raison;  // why it cannot be run as the other user: the test skips with it
};

// The copy of `binaire` (one per program per test run), or `binaire` itself when the tests do not
// run as root and the program runs as the same user.
const ProgrammeAtteignable& PourUnAutreUtilisateur(const std::string& binaire);

// In the child, just before exec: as root, become nobody.
void CommeUnAutreUtilisateur();

}  // namespace faute

#include "sim/secondes.h"

#include <cstdio>

namespace daisim {

std::string FormeSecondes(double secondes) {
    char texte[64];
    std::snprintf(texte, sizeof texte, "%.3f", secondes);
    std::string s = texte;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    for (char& c : s) {
        if (c == '.') c = ',';
    }
    return s + " s";
}

}  // namespace daisim

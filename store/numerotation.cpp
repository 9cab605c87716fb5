/*
 * Claims the first free data file by trying exclusive creation on each number outside `pris`; an
 * existing file moves on to the next, another errno stops.
 */
#include "store/numerotation.h"

#include <cerrno>

#include "store/lecture_toc.h"
#include "store/systeme.h"

namespace depot {

NumeroCree CreerDonneesLibre(plat::Fichier& f, int depuis, const std::set<int>& pris) {
    for (int n = std::max(depuis, kPremierNumero); n <= kDernierNumero; ++n) {
        if (pris.count(n)) continue;
        const int err = CreerExclusif(f, NomDonnees(static_cast<int16_t>(n)));
        if (err == 0) return {n, 0};
        if (err != EEXIST) return {0, err};
    }
    return {0, 0};
}

}  // namespace depot

/*
 * Empty bodies for the three catalogue views: calls link and do nothing.
 */
#include "catalogue/recherche.h"
#include "catalogue/vues.h"

namespace cat {

void LectureTOC(int16_t, const LargeursVues&) {}
void ListerTOC(const LargeursVues&) {}
void RechercheTOC() {}

}  // namespace cat

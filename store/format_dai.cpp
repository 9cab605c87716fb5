/*
 * Takes the leading block's data out of an analysed file and judges whether such text can serve as
 * a name. The text is extracted first, then tested; neither step changes the file's bytes.
 */
#include "store/format_dai.h"

#include <algorithm>

#include "fichierdai/blocs.h"

namespace depot {

std::string TexteBlocEnTete(std::span<const uint8_t> octets, const Analyse& a) {
    if (!a.Bon()) return {};
    const BlocDAI& b = a.blocs.front();
    return std::string(reinterpret_cast<const char*>(octets.data()) + b.debut + fdai::kEnteteBloc, b.longueur);
}

// All three cases of blank text fail: for "" the all_of test passes, but find_first_not_of finds
// nothing, just as for "   ". " A" passes.
bool NomImprimable(const std::string& texte) {
    const bool tous = std::all_of(texte.begin(), texte.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    return tous && texte.find_first_not_of(' ') != std::string::npos;
}

}  // namespace depot

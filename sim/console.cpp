/*
 * Prints events one per line on standard output and, given a journal, in JSON there too, flushing
 * at once so that readers need not wait.
 */
#include "sim/console.h"

#include "sim/json.h"
#include "sim/resume.h"

namespace daisim {

void Publier(Console& c, const Evenement& e) {
    const std::string json = EnJson(e);
    if (c.json) {
        std::printf("%s\n", json.c_str());
    } else {
        std::printf("%s\n", EnFrancais(e).c_str());
    }
    std::fflush(stdout);
    if (c.journal) {
        std::fprintf(c.journal, "%s\n", json.c_str());
        std::fflush(c.journal);
    }
}

}  // namespace daisim

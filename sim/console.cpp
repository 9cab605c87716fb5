/*
 * Turns each report into JSON once, for the journal whatever the mode, and prints either that line
 * or its French sentence, flushing both outputs so that a reader sees a report at once.
 */
#include "sim/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "sim/json.h"
#include "sim/resume.h"

namespace daisim {

void Publier(Console& c, const Evenement& e) {
    const std::string json = EnJson(e);
    if (c.json) {
        std::printf("%s\n", json.c_str());
    } else {
        std::printf("%s\n", Replier(EnFrancais(e), LargeurSortie()).c_str());
    }
    std::fflush(stdout);
    if (c.journal) {
        std::fprintf(c.journal, "%s\n", json.c_str());
        std::fflush(c.journal);
    }
}

int LargeurSortie() {
    struct winsize w {};
    if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) != 0) return 0;
    return w.ws_col;
}

}  // namespace daisim

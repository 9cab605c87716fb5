// daisim's command line, parsed into a struct; main decides what to do with an error.
#pragma once

#include <string>
#include <vector>

#include "sim/machine.h"

namespace daisim {

struct Options {
    std::string lien;     // --link PATH: a symbolic link to the PC's end of the cable
    std::string journal;  // --journal FILE: every report also appended there as JSON
    bool json = false;    // --json: JSON on standard output even on a terminal
    bool aide = false;
    bool sansCadence = false;  // --sans-cadence: the DAI's interface takes bytes as fast as they come
    bool delaiDonne = false;   // --delai: a fixed bound on each load too
    Ns latence = 0;            // --latence MS: the adapter's latency timer towards the PC
    Parametres parametres;
};

struct LectureOptions {
    bool ok = false;
    Options options;
    std::string erreur;
};

LectureOptions LireOptions(const std::vector<std::string>& arguments);
std::string TexteAide();

}  // namespace daisim

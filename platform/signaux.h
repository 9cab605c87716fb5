// Signals that end the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT) or change the terminal's size
// (SIGWINCH). The handlers only note the signal and wake the waits through a pipe; the program's
// own path, at its next servicing check, ends the run and restores the terminal.
#pragma once

#include <signal.h>

namespace plat {

// Installs the handlers (and ignores SIGXFSZ); false when the pipe cannot be made.
bool InstallerSignaux();
// The ending signal received, or 0.
int SignalFin();
// True once after each change of the terminal's size; RedimensionEnAttente only looks.
bool PrendreRedimension();
bool RedimensionEnAttente();
// Read end of the wake-up pipe (to wait on), or -1 before InstallerSignaux; drained by Vider.
int DescripteurSignaux();
void ViderSignaux();
// French name of the signal for the end message.
const char* NomSignal(int signal);

// A write past the file-size limit fails with EFBIG instead of killing the program, so that a
// program that writes files can say so and remove what it left half written.
void IgnorerDepassementTaille();

// While one of these is alive, the signals that end a program wait, so that a few writes that
// belong together are made all or none; one that came meanwhile acts when it goes.
struct SignauxDifferes {
    SignauxDifferes();
    ~SignauxDifferes();
    SignauxDifferes(const SignauxDifferes&) = delete;
    SignauxDifferes& operator=(const SignauxDifferes&) = delete;

#ifndef _WIN32  // Windows counts them instead
private:
    sigset_t ancien_;
#endif
};

}  // namespace plat

// The serial line with a byte trace: every byte that crosses the line, in either direction, goes
// to a text file as one line (milliseconds since the trace began, direction, hex value, meaning),
// so that a load that went wrong leaves something to attach to a bug report. It wraps the real
// line and changes nothing about it. The file is written through a buffer, so the file service
// does not pay a system call per byte; the buffer goes out at the end of each dialogue, from the
// servicing pass once its oldest line is kDelaiTrace old, and when the trace is closed, so that
// `tail -f` follows a boot and a killed program loses at most the last 100 ms.
#pragma once

#include <cstdint>
#include <string>

#include "base/annotateur_ligne.h"
#include "base/horloge.h"
#include "base/uart.h"
#include "platform/journal_ajout.h"

namespace plat {

// How long a line of the trace may wait in the buffer, in seconds. Servicing passes come at
// least this often while something waits, so every line is on disk within twice this.
inline constexpr double kDelaiTrace = 0.05;

struct TraceLigne : Uart {
    Uart* ligne = nullptr;
    Horloge* horloge = nullptr;
    double debut = 0.0;
    AnnotateurLigne annotateur;
    JournalAjout journal;
    // The last line-status read showed a byte waiting: the next data read takes a real byte.
    // (Reading the data register with nothing waiting gives 0, which is no byte.)
    bool octetSignale = false;
    double premierEnTampon = -1.0;  // clock time of the oldest line not yet written out
    double debutBloc = -1.0;        // the PC's ACK that opened the block now crossing
    long longueurBloc = 0;
    // The PC's bytes of that block so far, and the first three (its length and length checksum):
    // a compressed block says so by its checksum.
    long envoyesBloc = 0;
    uint8_t enTeteBloc[3] = {};
    // When the last byte of a streamed block written so far will have crossed the line: its bytes
    // are written all at once and leave one character time apart.
    double dernierDepart = -1.0;

    TraceLigne() = default;
    TraceLigne(const TraceLigne&) = delete;
    TraceLigne& operator=(const TraceLigne&) = delete;
    ~TraceLigne() override;

    uint8_t Lire(int registre) override;
    void Ecrire(int registre, uint8_t valeur) override;
    int Descripteur() const override { return ligne->Descripteur(); }
    unsigned Reprises() const override { return ligne->Reprises(); }
    void Vider() override { ligne->Vider(); }
    void ViderSortie() override;
    double Entretenir(double maintenant) override;
};

// Starts tracing `ligne` into `chemin` (appended to, created if missing), with the time taken
// from `horloge`. Returns "" or the French message (code page 437) to show.
std::string OuvrirTrace(TraceLigne& trace, const std::string& chemin, Uart& ligne, Horloge& horloge);
// Writes out what is buffered and closes the file; the line itself stays open. Safe to call twice.
void FermerTrace(TraceLigne& trace);

// "" while the trace file takes everything, else the French message (code page 437) saying that
// the trace stopped, for the end of the run.
std::string ErreurTrace(const TraceLigne& trace);

// Appends one line of the trace, with its line end, to `sortie`. A byte that the protocol gives
// no meaning (a typed character of the boot) shows its character when it is printable: 50 'P'.
void AjouterLigneTrace(std::string& sortie, double millisecondes, const Annotation& a, uint8_t octet);

}  // namespace plat

namespace plat {
// Appends the line that closes a block: its data length and time per byte of the exchange
// (length, its checksum, the data and the block checksum, one DAI ACK each).
void AjouterLigneBloc(std::string& sortie, long longueur, double millisecondes);
}  // namespace plat

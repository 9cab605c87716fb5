// The waits for the DAI that have a way out, and the exchange with the DAI that they belong to.
// The protocol itself has no time limit: a lost byte leaves both ends waiting. These waits keep
// that, but once one has lasted a while it says on the page what it waits for and what Escape
// does, and it ends when the operator gives it up or when the line is lost under it.
#pragma once

#include <cstdint>
#include <string>

namespace dai {

// How long a wait goes on before its line appears.
inline constexpr double kDelaiAvisAttente = 2.0;

// ENQ: the DAI's ENQ came where another byte was awaited. Silence: no byte came for `silence`.
enum class FinAttente { Octet, Echap, LignePerdue, ENQ, Silence };

struct Attente {
    std::string avis;            // the line shown once the wait lasts (code page 437)
    int16_t attendu = -1;        // the byte awaited, every other one dropped; -1: any byte
    unsigned reprises = 0;       // the line's count of returns when what waits began
    bool garderTouches = false;  // Escape alone is taken; other keys stay for the next read
    bool finSurENQ = false;      // with `attendu`: the DAI's ENQ ends the wait (FinAttente::ENQ)
    double silence = 0;          // > 0: a line quiet that long ends the wait (FinAttente::Silence)
};
struct IssueAttente {
    FinAttente fin;
    int16_t octet;  // with FinAttente::Octet
};
// A byte that came on a line taken back during the read counts as the line lost.
IssueAttente AttendreDAI(const Attente& attente);

// One exchange with the DAI: a dialogue, from the PC's answer to its ENQ until its close. Once
// the operator gives it up in one of its waits, or the line is lost under it, it is over: each
// of its later waits ends at once, and the file service goes back to waiting for ENQ.
struct EtatEchange {
    bool ouvert = false;
    bool fini = false;
    bool echap = false;    // over by Escape; otherwise by the lost line or by the DAI
    bool annonce = false;  // the line that says why has been printed
    unsigned reprises = 0;
    std::string parDAI;  // over because the DAI left it (its new ENQ, its silence): the line why
};
// A scope holds the exchanges of one step of the service, and gives back the one it interrupted
// (a service run nested from a function key) when it ends.
class PorteeEchange {
public:
    PorteeEchange();
    ~PorteeEchange();
    PorteeEchange(const PorteeEchange&) = delete;
    PorteeEchange& operator=(const PorteeEchange&) = delete;

private:
    EtatEchange precedent_;
};

// The PC answered an ENQ: the exchange begins on the line as it is now.
void OuvrirEchange();
bool EchangeFini();
// Why it is over, for the line that says so: "Touche ESCAPE !" or the lost line's.
std::string RaisonFinEchange();
// Marks the exchange over: Escape (`echap`) or the line lost; `annonce` when the caller has said
// why already. Without an open exchange (a wait run by itself) nothing is kept.
void FinirEchange(bool echap, bool annonce = false);
// Marks the exchange over because the DAI has left it; `enq`: the ENQ that showed it was read, and
// is the first byte of the DAI's next dialogue.
void FinirEchangeParDAI(const std::string& raison, bool enq);
// Prints `texte` (RaisonFinEchange() when empty) the first time only: the one line that says why
// the exchange ended. False when it had been said already.
bool AnnoncerFinEchange(const std::string& texte = {});

inline constexpr int16_t kFinEchange = -1;

// The DAI sends a request and its fields back to back: a line quiet this long in the middle of
// them means the DAI has sent all it will (a byte lost or garbled on the way) and waits.
inline constexpr double kSilenceRequete = 1.0;

// The next byte of the exchange, or kFinEchange once it is over; `quoi` names what is awaited in the
// wait's line ("SO", "SI" ...). After `silence` seconds without a byte (0: no limit) the DAI is
// taken to have left the exchange.
int16_t RecevoirDansEchange(const std::string& quoi, double silence = kSilenceRequete);
// Drops bytes until `attendu`; false once the exchange is over. The DAI's ENQ among them ends the
// exchange: a DAI that opens a new dialogue has given this one up.
bool AttendreDansEchange(int16_t attendu, const std::string& quoi, bool garderTouches = false);

// Between two dialogues. An ENQ is answered at once, except at the start of the service and after
// an exchange that did not end normally: the DAI may then still be in the middle of something (a
// SAVE streaming, the rest of a request) whose data holds 05h bytes, so an ENQ is answered only
// once the line has stayed quiet for kCalmeAvantENQ after it.
inline constexpr double kCalmeAvantENQ = 0.1;
// The next ENQ is answered only after the quiet (the service starts, a dialogue went wrong).
void ExigerCalme();
// The byte just read was the DAI's ENQ (in a wait that did not expect it): the quiet is awaited
// after it rather than a new one.
void NoterENQ();
// Drops bytes until an ENQ to answer (the rule above): kENQ, or kEchap on Escape.
int16_t AttendreENQ();

}  // namespace dai

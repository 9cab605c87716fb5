/*
 * Runs the simulated BASIC as a state machine: input is dropped until a blank, then gathered up to
 * a carriage return, then parsed and executed one statement per step. Each step returns the time
 * of its next work, where the present time means at once and kJamais means that only an outside
 * event can wake it. CALLM hands over to the firmware call model, and the line resumes once that
 * call is marked finished. A line ends through FinirLigne, which queues the reports and resets the
 * state of the run.
 */
#include "sim/basic.h"

#include <algorithm>
#include <limits>

#include "sim/hex.h"
#include "sim/machine.h"
#include "sim/verification.h"

namespace daisim {

namespace {

constexpr Ns kJamais = std::numeric_limits<Ns>::max();
constexpr uint8_t kBlanc = 32;
constexpr uint8_t kRetour = 13;
constexpr uint8_t kSautLigne = 10;

// Registers that CALLM hands to machine code: distinct values, so that a routine that fails to
// give them back shows.
constexpr Registres kRegistresCallm = {0xA5C3, 0x1234, 0x9ABC, 0x5678, kPile, 0};

// Keeps the smallest gap between successive events, with -1 standing for none yet. Events at 100,
// 250 and 350 leave ecartMin at -1, then 150, then 100.
void NoterEcart(Ns& dernier, Ns& ecartMin, Ns t) {
    if (dernier >= 0 && (ecartMin < 0 || t - dernier < ecartMin)) ecartMin = t - dernier;
    dernier = t;
}

double EnMsOuRien(Ns ecart) { return ecart < 0 ? -1.0 : EnMs(ecart); }

long Evaluer(Machine& m, const Expression& e) {
    Basic& b = m.basic;
    switch (e.genre) {
        case Expression::Genre::Nombre: return e.valeur;
        case Expression::Genre::Variable: {
            // A variable never assigned reads as 0, and find keeps the read from creating it.
            const auto it = b.variables.find(e.nom);
            return it == b.variables.end() ? 0 : it->second;
        }
        case Expression::Genre::Peek: {
            const auto adresse = static_cast<uint16_t>(Evaluer(m, e.operandes[0]));
            // Counts a byte only when one is waiting, so a loop that polls an empty register adds
            // nothing. The gap is taken between arrival times, not between the moments of the
            // PEEKs.
            if (adresse == kRegRecu && m.ligne.recuPlein) {
                NoterEcart(b.suivi.dernierLu, b.suivi.ecartMinLu, m.ligne.recuA);
                ++b.suivi.lus;
            }
            return m.Lire(adresse);
        }
        case Expression::Genre::Plus: return Evaluer(m, e.operandes[0]) + Evaluer(m, e.operandes[1]);
        case Expression::Genre::Moins: return Evaluer(m, e.operandes[0]) - Evaluer(m, e.operandes[1]);
    }
    return 0;
}

void NouvelleLigne(Machine& m) {
    Basic& b = m.basic;
    b.tampon.clear();
    b.suivi = SuiviLigne{};
    // The line's overrun count is a difference: 2 here and 5 at the end of the run report 3.
    b.suivi.debordementsAuDebut = m.ligne.debordements;
}

bool ContientCallm(const std::vector<Instruction>& programme) {
    return std::any_of(programme.begin(), programme.end(),
                       [](const Instruction& i) { return i.genre == Instruction::Genre::Callm; });
}

// The line has run, or stopped: report it, and go back to typed input unless the keyboard has
// been given back (or the line never came back from machine code).
void FinirLigne(Machine& m, bool ok, const std::string& erreur, bool perdue = false) {
    Basic& b = m.basic;
    m.evenements.push_back(RapportLigne{b.texte, ok, erreur});
    if (ContientCallm(b.programme)) {
        RapportBoot& r = b.boot;
        // The line held a CALLM but stopped before it. A reason already set by PasExecution is
        // more precise and is kept.
        if (!b.aAppele) {
            r.verifie = false;
            if (r.raison.empty()) r.raison = "CALLM jamais atteint : " + erreur;
        }
        r.ecartMinFrappeMs = EnMsOuRien(b.suivi.ecartMinFrappe);
        r.ecartMinPremierEtageMs = EnMsOuRien(b.suivi.ecartMinLu);
        r.caracteresTapes = b.suivi.tapes;
        r.octetsPremierEtage = b.suivi.lus;
        r.debordements = m.ligne.debordements - b.suivi.debordementsAuDebut;
        // Read before the code below may force this byte to 0, which would make the control look
        // given back.
        r.controleRendu = m.memoire[kControleSerie] == 0;
        m.evenements.push_back(r);
    }
    // The variables are left alone, so their values carry over to the next line.
    b.programme.clear();
    b.boucles.clear();
    b.boot = RapportBoot{};
    b.aAppele = false;
    b.enCallm = false;
    // A nonzero control byte keeps BASIC listening to the PC. Zero, or a lost line, makes it deaf
    // until the next blank.
    const bool pc = !perdue && m.memoire[kControleSerie] != 0;
    b.etat = pc ? Basic::Etat::Saisie : Basic::Etat::Sourd;
    if (!pc) m.memoire[kControleSerie] = 0;
    NouvelleLigne(m);
}

void CommencerLigne(Machine& m) {
    Basic& b = m.basic;
    b.texte = b.tampon;
    Analyse a = Analyser(b.texte);
    if (!a.ok) {
        // With no programme left, FinirLigne finds no CALLM and sends no boot report for a line
        // that was never run.
        b.programme.clear();
        FinirLigne(m, false, "erreur de syntaxe : " + a.erreur);
        return;
    }
    b.programme = std::move(a.instructions);
    b.ip = 0;
    b.boucles.clear();
    // One deadline serves the whole line; CALLM passes the same one on to the call.
    b.limite = m.maintenant + m.parametres.delai;
    b.etat = Basic::Etat::Execution;
}

void FinirCallm(Machine& m) {
    Basic& b = m.basic;
    Appel& a = m.appel;
    a.termine = false;
    b.enCallm = false;
    RapportBoot& r = b.boot;
    // Machine code that did not return leaves nothing to check, so the line counts as lost and
    // BASIC goes deaf.
    if (a.delaiDepasse) {
        r.verifie = false;
        r.raison = "le code appelé par CALLM n'est pas revenu dans le délai (PC=" + Hex4(a.sortie.pc) + ")";
        FinirLigne(m, false, "délai dépassé dans CALLM", true);
        return;
    }
    Installation inst{r.origine, 0x136, kRegistresCallm, a.sortie, a.routineFirmwareAppelee};
    // The first stage read the second stage's length, low byte first, before the stage itself.
    if (a.lus.size() >= 2) inst.taille = static_cast<uint16_t>(48 + a.lus[0] + 256 * a.lus[1]);
    r.controles = VerifierInstallation(m.memoire, inst);
    r.verifie = true;
    for (const Controle& c : r.controles) {
        if (c.Ok()) continue;
        r.verifie = false;
        r.raison += (r.raison.empty() ? "" : ", ") + c.nom;
    }
    if (!r.verifie) r.raison = "contrôles en échec : " + r.raison;
    // Moves on even when a check failed: the failure is told in the boot report and the rest of
    // the line still runs.
    ++b.ip;
}

// Runs the statement at ip; returns the time BASIC next has something to do.
Ns Instruire(Machine& m) {
    Basic& b = m.basic;
    // FinirLigne empties the programme, so this reference must not be used after calling it.
    const Instruction& ins = b.programme[b.ip];
    switch (ins.genre) {
        case Instruction::Genre::Poke: {
            const long adresse = Evaluer(m, ins.args[0]);
            const long valeur = Evaluer(m, ins.args[1]);
            // The address wraps to 16 bits and the value to 8, so poking 256 stores 0.
            m.Ecrire(static_cast<uint16_t>(adresse), static_cast<uint8_t>(valeur));
            ++b.ip;
            return m.maintenant;
        }
        case Instruction::Genre::For: {
            const long debut = Evaluer(m, ins.args[0]);
            const long fin = Evaluer(m, ins.args[1]);
            b.variables[ins.variable] = debut;
            // Reusing a variable drops its earlier loop, so a FOR run again does not pile up
            // entries. The end value is not tested here: FOR I=5 TO 1 still runs its body once.
            std::erase_if(b.boucles, [&](const Boucle& x) { return x.variable == ins.variable; });
            b.boucles.push_back({ins.variable, fin, b.ip + 1});
            ++b.ip;
            return m.maintenant;
        }
        case Instruction::Genre::Next: {
            // A named NEXT abandons the inner loops opened since that variable's FOR; a bare NEXT
            // takes the innermost one.
            if (!ins.variable.empty()) {
                while (!b.boucles.empty() && b.boucles.back().variable != ins.variable)
                    b.boucles.pop_back();
            }
            if (b.boucles.empty()) {
                FinirLigne(m, false, "NEXT sans FOR");
                return m.maintenant;
            }
            const Boucle& boucle = b.boucles.back();
            const long v = ++b.variables[boucle.variable];
            b.occupeJusqua = m.maintenant + m.parametres.coutIteration;
            if (v <= boucle.fin) {
                b.ip = boucle.corps;
            } else {
                b.boucles.pop_back();
                ++b.ip;
            }
            return b.occupeJusqua;
        }
        case Instruction::Genre::WaitMem: {
            const auto adresse = static_cast<uint16_t>(Evaluer(m, ins.args[0]));
            const long et = Evaluer(m, ins.args[1]);
            const long ou = ins.args.size() > 2 ? Evaluer(m, ins.args[2]) : 0;
            // Goes on once a bit selected by et differs from ou. With et=1, ou=0 waits for bit 0
            // to be set and ou=1 waits for it to be clear.
            if (((m.Lire(adresse) ^ ou) & et) != 0) {
                ++b.ip;
                return m.maintenant;
            }
            // Woken by the next byte across the wire (the machine adds that), or the transmitter.
            const Ns emetteur = m.ligne.emetteurLibre > m.maintenant ? m.ligne.emetteurLibre : kJamais;
            // ip has not moved, so the condition is tested again on waking. The deadline is
            // included so that PasExecution gets the chance to end a wait that is never met.
            return std::min(b.limite, emetteur);
        }
        case Instruction::Genre::Callm: {
            if (m.appel.actif) return kJamais;  // the firmware model is in a call: wait for it
            const auto entree = static_cast<uint16_t>(Evaluer(m, ins.args[0]));
            b.boot.entree = entree;
            // The origin checked after the call lies 12 bytes below the entry: CALLM 760 gives
            // 748.
            b.boot.origine = static_cast<uint16_t>(entree - 12);
            DemarrerAppel(m, entree, kRegistresCallm, b.limite);
            b.enCallm = true;
            b.aAppele = true;
            return m.maintenant;
        }
    }
    return m.maintenant;
}

Ns PasExecution(Machine& m) {
    Basic& b = m.basic;
    // Tested before the deadline, because a call in progress watches that deadline itself and
    // reports it through delaiDepasse.
    if (b.enCallm) {
        if (!m.appel.termine) return kJamais;
        FinirCallm(m);
        return m.maintenant;
    }
    // Comes before the end-of-line test, so a line whose last statement ends at or past the
    // deadline is still reported as timed out.
    if (m.maintenant >= b.limite) {
        if (ContientCallm(b.programme) && b.boot.raison.empty()) {
            b.boot.raison = "délai dépassé à l'instruction " + std::to_string(b.ip + 1) + " de la ligne";
        }
        FinirLigne(m, false, "délai dépassé", true);
        return m.maintenant;
    }
    if (b.ip >= b.programme.size()) {
        FinirLigne(m, true, "");
        return m.maintenant;
    }
    return Instruire(m);
}

Ns PasSaisie(Machine& m) {
    Basic& b = m.basic;
    if (!m.ligne.recuPlein) return kJamais;
    const Ns arrivee = m.ligne.recuA;
    const uint8_t c = PrendreRecu(m.ligne);
    // Only the line feed directly after a carriage return is dropped, and it counts neither as a
    // typed character nor in the gaps. Elsewhere it joins the line like any other character.
    if (c == kSautLigne && b.apresRetour) {
        b.apresRetour = false;
        return m.maintenant;
    }
    b.apresRetour = false;
    NoterEcart(b.suivi.dernierTape, b.suivi.ecartMinFrappe, arrivee);
    ++b.suivi.tapes;
    b.occupeJusqua = m.maintenant + m.parametres.coutCaractere;
    if (c == kRetour) {
        b.apresRetour = true;
        CommencerLigne(m);
    } else {
        b.tampon.push_back(static_cast<char>(c));
    }
    return m.maintenant;
}

}  // namespace

bool BasicAuRepos(const Basic& b) { return b.etat != Basic::Etat::Execution; }

Ns PasBasic(Machine& m) {
    Basic& b = m.basic;
    // While BASIC is busy with a character or a loop pass it reads nothing, and an arriving byte
    // stays in the line's receiver.
    if (b.occupeJusqua > m.maintenant) return b.occupeJusqua;
    switch (b.etat) {
        case Basic::Etat::Sourd:
            // Not listening to the PC: what arrives is read and dropped, until a blank.
            if (!m.ligne.recuPlein) return kJamais;
            // The blank that wakes BASIC is consumed and is not part of the line. The control byte
            // must become nonzero here, or FinirLigne would make BASIC deaf again after the first
            // line.
            if (PrendreRecu(m.ligne) == kBlanc) {
                m.memoire[kControleSerie] = 1;
                b.etat = Basic::Etat::Saisie;
                b.apresRetour = false;
                NouvelleLigne(m);
            }
            return m.maintenant;
        case Basic::Etat::Saisie: return PasSaisie(m);
        case Basic::Etat::Execution: return PasExecution(m);
    }
    return kJamais;
}

}  // namespace daisim

#include "host/link/primitives_echange.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/protocole_dai.h"
#include "host/console/ecrans.h"
#include "host/link/attente.h"
#include "host/link/primitives.h"
#include "platform/runtime.h"

namespace dai {

namespace {

EtatEchange gEchange;

// Between dialogues, and so outside the exchanges that PorteeEchange keeps apart: the line's own.
struct Resynchro {
    bool calme = true;  // the next ENQ waits for a quiet line
    bool enq = false;   // an ENQ was read already, and is the last byte the line brought
};
Resynchro gResynchro;

// A sleep up to a deadline is never shorter than this: a remainder lost to rounding would keep
// the clock where it is.
constexpr double kPasMinimal = 0.001;

// An open exchange compares against the count noted at its opening, so a loss between two of its
// waits ends the next one. A wait by itself only notices losses from now on.
unsigned Reprises() { return gEchange.ouvert ? gEchange.reprises : ReprisesLigne(); }

std::string AvisEchange(const std::string& quoi) {
    return plat::Cp437("Attente du DAI : " + quoi + ". Échap abandonne l'échange, le service continue.");
}

}  // namespace

IssueAttente AttendreDAI(const Attente& a) {
    con::AvisPose avis;
    IssueAttente issue{FinAttente::Octet, 0};
    auto finir = [&issue](Passe& p, FinAttente fin) {
        issue.fin = fin;
        p.Finir();
    };
    // A line quiet for `silence` since the last byte (or the start) ends the wait.
    Attendre(
        [&](Passe& p) {
            const bool octet = (Inp(PortLSR) & plat::kLsrOctetRecu) != 0;
            const Touches touches = p.LireTouches(a.garderTouches);
            if (p.Perdue()) return finir(p, FinAttente::LignePerdue);
            // A wait for any byte leaves the one that waits for the next read when Escape came.
            if (touches.echap && a.attendu < 0) return finir(p, FinAttente::Echap);
            if (octet) {
                const int16_t recu = static_cast<int16_t>(Inp(PortRBR));
                // A byte read while the line was being taken back comes from outside the exchange.
                if (p.Perdue()) return finir(p, FinAttente::LignePerdue);
                if (a.silence > 0) p.Relancer(a.silence);
                // The awaited byte is read first and wins over an Escape of the same pass.
                if (a.attendu < 0 || recu == a.attendu) {
                    issue.octet = recu;
                    return finir(p, FinAttente::Octet);
                }
                if (a.finSurENQ && recu == plat::kENQ) return finir(p, FinAttente::ENQ);
            }
            if (touches.echap) return finir(p, FinAttente::Echap);
            if (!octet && p.Echue()) return finir(p, FinAttente::Silence);
            if (!avis.pose && !a.avis.empty() && p.Ecoule() >= kDelaiAvisAttente) avis = con::PoserAvis(a.avis);
            if (octet || touches.autre) return p.Repasser();
            p.Dormir(a.silence > 0 ? std::clamp(p.Reste(), kPasMinimal, 0.1) : 0.1);
        },
        a.reprises, a.silence > 0 ? a.silence : -1);
    con::RetirerAvis(avis);
    return issue;
}

// The outer exchange returns with its old loss count, so a line lost during the nested run still
// ends it at its next wait.
PorteeEchange::PorteeEchange() : precedent_(gEchange) { gEchange = EtatEchange{}; }
PorteeEchange::~PorteeEchange() { gEchange = precedent_; }

void OuvrirEchange() {
    gEchange = EtatEchange{};
    gEchange.ouvert = true;
    gEchange.reprises = ReprisesLigne();
}

bool EchangeFini() { return gEchange.fini; }

void FinirEchange(bool echap, bool annonce) {
    if (!gEchange.ouvert || gEchange.fini) return;
    gEchange.fini = true;
    gEchange.echap = echap;
    gEchange.annonce = annonce;
    // Whatever the DAI was sending when the exchange broke off may still be coming.
    ExigerCalme();
}

void FinirEchangeParDAI(const std::string& raison, bool enq) {
    if (!gEchange.ouvert || gEchange.fini) return;
    FinirEchange(false);
    gEchange.parDAI = raison;
    if (enq) NoterENQ();
}

std::string RaisonFinEchange() {
    if (!gEchange.parDAI.empty()) return gEchange.parDAI;
    return gEchange.echap ? "Touche ESCAPE !" : plat::Cp437("Liaison perdue : échange abandonné");
}

bool AnnoncerFinEchange(const std::string& texte) {
    // The guard needs an open exchange; outside one, each call prints.
    if (gEchange.ouvert && gEchange.annonce) return false;
    gEchange.annonce = true;
    plat::Page& page = plat::PageCourante(plat::P().ecran);
    // A line left half written is ended first, so that the reason starts in column 1.
    if (page.colonne != 1) plat::FinDeLigne();
    plat::AfficherLigne(texte.empty() ? RaisonFinEchange() : texte);
    return true;
}

namespace {

// The end of a wait that did not get its byte, for the exchange.
void FinirSelon(FinAttente fin, const std::string& quoi) {
    if (fin == FinAttente::ENQ) {
        FinirEchangeParDAI(plat::Cp437("ENQ du DAI au lieu de " + quoi + " : échange abandonné"), true);
    } else if (fin == FinAttente::Silence) {
        FinirEchangeParDAI(plat::Cp437("Le DAI s'est tu (" + quoi + " attendu) : échange abandonné"), false);
    } else {
        FinirEchange(fin == FinAttente::Echap);
    }
}

}  // namespace

int16_t RecevoirDansEchange(const std::string& quoi, double silence) {
    if (EchangeFini()) return kFinEchange;
    Attente a{AvisEchange(quoi), -1, Reprises(), false};
    a.silence = silence;
    const IssueAttente issue = AttendreDAI(a);
    if (issue.fin == FinAttente::Octet) return issue.octet;
    FinirSelon(issue.fin, quoi);
    return kFinEchange;
}

bool AttendreDansEchange(int16_t attendu, const std::string& quoi, bool garderTouches) {
    if (EchangeFini()) return false;
    Attente a{AvisEchange(quoi), attendu, Reprises(), garderTouches};
    a.finSurENQ = attendu != plat::kENQ;
    const IssueAttente issue = AttendreDAI(a);
    if (issue.fin == FinAttente::Octet) return true;
    FinirSelon(issue.fin, quoi);
    return false;
}

void ExigerCalme() { gResynchro.calme = true; }

void NoterENQ() {
    gResynchro.calme = true;
    gResynchro.enq = true;
}

int16_t AttendreENQ() {
    bool candidat = gResynchro.enq;  // the last byte read is an ENQ not yet answered
    bool echap = false;
    unsigned reprises = ReprisesLigne();
    // The quiet after the candidate ENQ, counted from the last byte the line brought.
    Attendre(
        [&](Passe& p) {
            const bool octet = (Inp(PortLSR) & plat::kLsrOctetRecu) != 0;
            const Touches touches = p.LireTouches(false);
            bool enq = false;
            if (octet) {
                enq = Inp(PortRBR) == plat::kENQ;
                if (enq && !gResynchro.calme) return p.Finir();
                candidat = enq;
                p.Relancer(kCalmeAvantENQ);
            }
            // The ENQ is read first and wins over an Escape of the same pass.
            if (touches.echap && !enq) {
                echap = true;
                return p.Finir();
            }
            // A line taken back brings a DAI that has not sent this ENQ.
            if (ReprisesLigne() != reprises) {
                reprises = ReprisesLigne();
                candidat = false;
            }
            if (candidat && p.Echue()) return p.Finir();
            if (octet || touches.autre) return p.Repasser();
            p.Dormir(candidat ? std::max(kPasMinimal, p.Reste()) : 0.1);
        },
        reprises, kCalmeAvantENQ);
    if (echap) {
        gResynchro.enq = false;
        return plat::kEchap;
    }
    gResynchro = Resynchro{false, false};
    return plat::kENQ;
}

}  // namespace dai

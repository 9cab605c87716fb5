/*
 * Runs the waits for the DAI and remembers whether the exchange they belong to is still alive.
 * OuvrirEchange starts the shared gEchange and notes the line's loss count; RecevoirDansEchange
 * and AttendreDansEchange pass that count to AttendreDAI, which polls line and keyboard. A wait
 * that ends without its byte calls FinirEchange, and later waits of the same exchange then return
 * at once. AnnoncerFinEchange prints the reason.
 */
#include "host/link/primitives_echange.h"

#include <algorithm>

#include "base/cp437.h"
#include "host/console/ecrans.h"
#include "host/link/primitives.h"
#include "platform/runtime.h"

namespace dai {

namespace {

EtatEchange gEchange;

// Without a clock this stays at 0.0, so no wait ever seems to last and its notice never appears.
double Maintenant() { return plat::P().horloge ? plat::P().horloge->Monotone() : 0.0; }

// Escape alone out of the keys that arrived; the others stay for the next read.
bool PrendreEchap() {
    auto& tampon = plat::P().touches.tampon;
    const auto echap = std::find(tampon.begin(), tampon.end(), plat::kToucheEchap);
    if (echap == tampon.end()) return false;
    tampon.erase(echap);
    return true;
}

struct Touches {
    bool echap;
    bool autre;  // a key was read and dropped: more may follow at once
};
// With `garder`, `autre` stays false because no key was dropped: the wait may sleep although kept
// keys are still in the buffer.
Touches LireTouches(bool garder) {
    if (garder) {
        plat::Servir();
        return {PrendreEchap(), false};
    }
    const std::string touche = plat::LireToucheSansAttendre();
    return {touche == plat::kToucheEchap, !touche.empty()};
}

// An open exchange compares against the count noted at its opening, so a loss between two of its
// waits ends the next one. A wait by itself only notices losses from now on.
unsigned Reprises() { return gEchange.ouvert ? gEchange.reprises : ReprisesLigne(); }

std::string AvisEchange(const std::string& quoi) {
    return plat::Cp437("Attente du DAI : " + quoi + ". Échap abandonne l'échange, le service continue.");
}

}  // namespace

IssueAttente AttendreDAI(const Attente& a) {
    const double debut = Maintenant();
    con::AvisPose avis;
    IssueAttente issue{FinAttente::Octet, 0};
    for (;;) {
        const bool octet = (Inp(PortLSR) & plat::kLsrOctetRecu) != 0;
        const Touches touches = LireTouches(a.garderTouches);
        if (ReprisesLigne() != a.reprises) {
            issue.fin = FinAttente::LignePerdue;
            break;
        }
        // A wait for any byte leaves the one that waits for the next read when Escape came.
        if (touches.echap && a.attendu < 0) {
            issue.fin = FinAttente::Echap;
            break;
        }
        if (octet) {
            const int16_t recu = static_cast<int16_t>(Inp(PortRBR));
            // A byte read while the line was being taken back comes from outside the exchange.
            if (ReprisesLigne() != a.reprises) {
                issue.fin = FinAttente::LignePerdue;
                break;
            }
            // The awaited byte is read first and wins over an Escape of the same pass.
            if (a.attendu < 0 || recu == a.attendu) {
                issue.octet = recu;
                break;
            }
        }
        if (touches.echap) {
            issue.fin = FinAttente::Echap;
            break;
        }
        // Counted from the start of this wait: begun at 10.0, the line appears on the first pass
        // at 12.0 or later.
        if (!avis.pose && !a.avis.empty() && Maintenant() - debut >= kDelaiAvisAttente) avis = con::PoserAvis(a.avis);
        // After a dropped byte or key the loop looks again at once, as another may already be
        // there.
        if (!octet && !touches.autre) plat::Veiller();
    }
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
    // The first reason stands: a later call cannot turn an Escape into a lost line.
    if (!gEchange.ouvert || gEchange.fini) return;
    gEchange.fini = true;
    gEchange.echap = echap;
    gEchange.annonce = annonce;
}

std::string RaisonFinEchange() {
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

int16_t RecevoirDansEchange(const std::string& quoi) {
    if (EchangeFini()) return kFinEchange;
    const IssueAttente issue = AttendreDAI({AvisEchange(quoi), -1, Reprises(), false});
    if (issue.fin == FinAttente::Octet) return issue.octet;
    FinirEchange(issue.fin == FinAttente::Echap);
    return kFinEchange;
}

bool AttendreDansEchange(int16_t attendu, const std::string& quoi, bool garderTouches) {
    if (EchangeFini()) return false;
    const IssueAttente issue = AttendreDAI({AvisEchange(quoi), attendu, Reprises(), garderTouches});
    if (issue.fin == FinAttente::Octet) return true;
    FinirEchange(issue.fin == FinAttente::Echap);
    return false;
}

}  // namespace dai

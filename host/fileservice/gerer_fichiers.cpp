#include "host/fileservice/gerer_fichiers.h"

#include <cstdint>
#include <string>

#include "base/couleurs.h"
#include "base/cp437.h"
#include "host/console/ecrans.h"
#include "host/fileservice/acces_fic.h"
#include "host/fileservice/barre.h"
#include "host/fileservice/bloc_rapide.h"
#include "host/fileservice/dialogue.h"
#include "host/fileservice/protocole.h"
#include "host/fileservice/sauvegarde.h"
#include "host/link/primitives.h"
#include "host/link/primitives_echange.h"
#include "platform/runtime.h"

namespace fic {

namespace {

std::string Entre(const std::string& libelle, long valeur) { return libelle + " (" + std::to_string(valeur) + ")"; }

// A field of the LOAD request; kFinEchange once the exchange is over.
int16_t Champ() { return dai::RecevoirDansEchange("champ de LOAD"); }

void ServirLoad() {
    TraceEchange(kRecu, kRequete, "LOAD");
    const int16_t type = Champ();
    if (type == kFinEchange) return;
    // The DAI sends the type as a digit character.
    const int16_t TypeFic = static_cast<int16_t>(type - 48);
    TraceEchange(kRecu, kRequete, Entre("TypeFic", TypeFic));
    const int16_t LgNomFic = Champ();
    if (LgNomFic == kFinEchange) return;
    TraceEchange(kRecu, kRequete, Entre("LgNomFic", LgNomFic));
    std::string NomFic;
    if (LgNomFic != 0) {
        for (int i = 0; i < LgNomFic; ++i) {
            const int16_t octet = Champ();
            if (octet == kFinEchange) return;
            NomFic.push_back(static_cast<char>(octet));
        }
        TraceEchange(kRecu, kRequete, "NomFic (" + NomFic + ")");
    } else {
        plat::AfficherLigne(plat::Cp437("Pas de nom de fichier indiqué"));
        plat::AfficherLigne("On charge le fichier suivant");
    }
    AccesFic(ModeAcces::Ouvrir, TypeFic, NomFic);
    FinDial();
}

void ServirRblk() {
    TraceEchange(kRecu, kRequete, "RBLK");
    dai::EnvoyerOctet(kACK);
    TraceEchange(kEnvoye, kRequete, "ACK");
    AccesFic(ModeAcces::Bloc);
    // A block given up (Escape, the line lost) ends the exchange: no SI will come for it.
    if (!dai::EchangeFini()) FinDial();
}

// A DAI booted with the fast loader, by this run or an earlier one, asks for its blocks this way.
void ServirRblkRapide() {
    TraceEchange(kRecu, kRequete, "RBLK rapide");
    dai::EnvoyerOctet(kACK);
    TraceEchange(kEnvoye, kRequete, "ACK");
    const IssueRapide issue = EnvoyerBlocRapide();
    ApresBlocRapide(issue);
    if (issue == IssueRapide::Abandonne) dai::FinirEchange(false, true);  // the block said why
    if (issue != IssueRapide::Abandonne) FinDial();
}

void ServirEot() {
    TraceEchange(kRecu, kRequete, "EOT");
    ResumerFichier();
    AccesFic(ModeAcces::Fermer);
    FinDial();
}

void ServirRequete(int16_t code) {
    switch (code) {
        case kLOAD: ServirLoad(); return;
        case kRBLK: ServirRblk(); return;
        case kEOT: ServirEot(); return;
        case kRBLKRapide: ServirRblkRapide(); return;
        case plat::kWOPEN: ServirWopen(); return;
        case plat::kWBLK: ServirWblk(); return;
        case plat::kWCLOSE: ServirWclose(); return;
        default:
            // A garbled code is a line fault, not the end of the service: the DAI is left to give
            // this dialogue up and open its next.
            con::AfficherCouleur(plat::Cp437("Cas non prévu"), plat::kRougeClair, 1);
            dai::FinirEchangeParDAI(plat::Cp437("Requête " + std::to_string(code) + " inconnue : échange abandonné"),
                                    false);
    }
}

// The DAI behind an exchange given up or lost is no longer in its load: the file it was loading
// is closed, and its next LOAD starts afresh.
void QuitterEchange() {
    dai::AnnoncerFinEchange();
    ApresEchangeAbandonne();
    plat::AfficherLigne(plat::Cp437("Échange abandonné : le service reste à l'écoute du DAI"));
}

}  // namespace

void GererFichiers() {
    bool fini = false;
    con::AfficherCouleur(plat::Cp437("Début GererFichiers"), plat::kCyanClair, 1);
    // What the DAI was doing before the service listened is unknown (a SAVE may be streaming).
    dai::ExigerCalme();
    while (!fini) {
        const dai::PorteeEchange echange;
        const int16_t r = DebDial();
        if (r == kSO) {
            const int16_t code = dai::RecevoirDansEchange(plat::Cp437("requête"));
            if (code != kFinEchange) ServirRequete(code);
        } else if (r == kEchap) {
            fini = true;
        }
        // Any other byte was reported by DebDial: wait for the next ENQ.
        if (dai::EchangeFini()) QuitterEchange();
    }
    con::AfficherCouleur("Fin GererFichiers", plat::kCyanClair, 1);
}

}  // namespace fic

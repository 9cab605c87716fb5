#include "host/console/kestran.h"

#include <algorithm>
#include <string>

#include "base/couleurs.h"
#include "base/cp437.h"
#include "catalogue/toc.h"
#include "host/console/commandes.h"
#include "host/console/ecrans.h"
#include "host/console/pied_menu.h"
#include "host/fileservice/gerer_fichiers.h"
#include "host/link/attente.h"
#include "host/link/choix_chargeur.h"
#include "host/link/primitives.h"
#include "platform/fichier.h"
#include "platform/fichier_capture.h"
#include "platform/runtime.h"

namespace con {

namespace {
constexpr int16_t kCyanClair = 11;
constexpr int kLigneChargeur = 24;  // the menu page's last row, clear of the menu and its notices

// With --rapide, the menu's boot lines send the fast build: the menu page says so at its foot.
// The cursor goes back below the menu, where what F1 brings up during a command is written.
void MarquerChargeurRapide() {
    if (!dai::ChargeurRapideChoisi()) return;
    plat::Ecran& e = plat::P().ecran;
    const int ligne = plat::LigneCurseur(e), colonne = plat::ColonneCurseur(e);
    plat::Localiser(e, kLigneChargeur, 1);
    AfficherCouleur("  --rapide : a, b et B envoient le chargeur rapide", kCyanClair, 0);
    plat::Localiser(e, ligne, colonne);
}
}  // namespace

void Initialisation() {
    plat::Ecran& e = plat::P().ecran;
    // The screen shown at start.
    plat::EffacerPage(e);
    // The line: register addresses, DTR and RTS up, no UART interrupt.
    dai::InitialiserPorts();
    dai::ActiverDTRRTS();
    dai::Out(dai::PortIER, 0);
    // No data file served yet.
    fic::AccesFic(fic::ModeAcces::Remise);
    // Page 1, the menu, in yellow on black, cleared.
    PageMenu();
    plat::Couleurs(kJaune, kNoir);
    plat::EffacerPage(e);
    // Function keys and the menu, with no notice nor outcome of an earlier run below it.
    OublierPiedMenu();
    ArmerTouchesFonction();
    DessinerMenu();
    MarquerChargeurRapide();
    // Page 2, the work page, cleared; a notice about the terminal, if any, heads it once.
    EffacerPageTravail();
}

namespace {
// Closes the capture file however the loop is left: a command or a lost line may end the run
// from inside it.
struct FichierCapture {
    plat::Fichier f;
    ~FichierCapture() { plat::FermerFichier(f); }
};

// Opens the capture file, or ends the run on what would take or mix its bytes. A folder that
// refuses the file only turns the capture off (false), said under the menu for the whole run.
bool OuvrirCapture(FichierCapture& capture, const std::string& nom) {
    const plat::ResultatCapture r = plat::OuvrirFichierCapture(capture.f, nom);
    switch (r.etat) {
        case plat::OuvertureCapture::Ouverte: return true;
        case plat::OuvertureCapture::Interdite:
            AjouterAvisMenu({plat::Cp437("Capture coupée : impossible d'écrire " + nom + " ici (" +
                                         plat::TexteErreur(r.err) + ")")});
            return false;
        case plat::OuvertureCapture::NonOrdinaire:
        case plat::OuvertureCapture::Occupee: plat::Terminer(1, TexteRefusCapture(nom, r.etat));
        case plat::OuvertureCapture::Erreur: break;
    }
    plat::Terminer(1, plat::Cp437("Impossible d'ouvrir " + nom + " : " + plat::TexteErreur(r.err)));
}
}  // namespace

std::string TexteRefusCapture(const std::string& nom, plat::OuvertureCapture etat) {
    if (etat == plat::OuvertureCapture::NonOrdinaire) {
        return plat::Cp437(
            nom + " n'est pas un fichier ordinaire (tube, périphérique ou dossier) : la capture y est impossible");
    }
    if (etat == plat::OuvertureCapture::Occupee) {
        return plat::Cp437(nom + " est déjà pris par un autre kestran dans ce dossier : un seul kestran par dossier");
    }
    return {};
}

std::vector<std::string> AvisCatalogue() {
    switch (cat::EtatDuCatalogue()) {
        case cat::EtatTOC::Present: break;
        case cat::EtatTOC::Absent:
            return {
                plat::Cp437("Pas de catalogue TOC dans ce dossier : aucun LOAD ne trouvera de fichier. Pour en "
                            "créer un : tombril import FICHIER.dai, ou tombril rebuild à partir des fichiers de "
                            "données numérotés.")};
        case cat::EtatTOC::LectureSeule:
            return {plat::Cp437("catalogue en lecture seule : le curseur n'est pas enregistré")};
    }
    return {};
}

std::string RefusCapture(const std::string& nom) {
    plat::Fichier f;
    const plat::ResultatCapture r = plat::OuvrirFichierCapture(f, nom);
    plat::FermerFichier(f);
    return TexteRefusCapture(nom, r.etat);
}

int64_t BouclePrincipale(const std::string& fichierCapture) {
    PageMenu();
    std::string Touche;
    // Wide enough that a long run captures past 32767 bytes without wrapping.
    int64_t PosCapture = 0;
    FichierCapture capture;
    const bool capturer = OuvrirCapture(capture, fichierCapture);
    for (;;) {
        int lsr = dai::Inp(dai::PortLSR);
        // A byte from the line or a key; each key runs its command as it is read.
        dai::Attendre([&](dai::Passe& p) {
            if ((lsr & plat::kLsrOctetRecu) != 0 || Touche == plat::kToucheEchap) return p.Finir();
            lsr = dai::Inp(dai::PortLSR);
            Touche = LireClavier();
            if ((lsr & plat::kLsrOctetRecu) != 0 || !Touche.empty()) p.Repasser();
        });
        if (Touche != plat::kToucheEchap) {
            // With the capture off the byte is still taken, so that the line keeps flowing.
            const auto octet = static_cast<uint8_t>(dai::Inp(dai::PortRBR));
            if (capturer) {
                ++PosCapture;
                if (const int err = plat::EcrireA(capture.f, PosCapture - 1, &octet, 1)) {
                    plat::Terminer(
                        1, plat::Cp437("Erreur d'écriture dans " + fichierCapture + " : " + plat::TexteErreur(err)));
                }
            }
            plat::Servir();
        }
        if (Touche == plat::kToucheEchap) break;
    }
    return PosCapture;
}

}  // namespace con

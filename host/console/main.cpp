// kestran: the boot host and file store of the DAI, on the serial line.
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "host/console/options.h"
#include "host/console/reprise_ligne.h"
#include "host/console/session.h"
#include "host/link/choix_chargeur.h"
#include "platform/boucle_serie.h"
#include "platform/console_reelle.h"
#include "platform/diagnostic.h"
#include "platform/ligne_serie.h"
#include "platform/minuterie_latence.h"
#include "platform/port_cu.h"
#include "platform/ports_serie.h"
#include "platform/terminal.h"
#include "platform/trace_ligne.h"
#include "version_kestran.h"

namespace {
constexpr int kSortie = 1;
constexpr int kErreurs = 2;

// --diagnostic: no screen, one line per check on standard output; `avis` says which port was
// chosen when the user named none.
int Diagnostic(const std::string& port, const std::string& avis, bool boucle) {
    std::string rapport;
    if (!avis.empty()) rapport = avis + "\n";
    int code = plat::RapportDiagnostic(plat::Diagnostiquer(port), rapport);
    if (boucle && code == 0) code = plat::RapportBoucle(plat::MesurerBoucle(port), rapport);
    if (!rapport.empty() && rapport.back() == '\n') rapport.pop_back();
    plat::EcrireMessage(kSortie, rapport);
    return code;
}

// Every message on standard error names the program first, as a shell user expects.
void Erreur(const std::string& message) { plat::EcrireMessage(kErreurs, "kestran : " + message); }

// The serial line given back (its settings, its lock) at whichever return of main: once it is
// open, every exit closes it.
struct LigneRendue {
    plat::LigneSerie& ligne;
    ~LigneRendue() { plat::FermerLigneSerie(ligne); }
};

// The run itself on the opened line and console, until Escape or whatever ends it.
con::FinKestran Executer(plat::Uart* uart, plat::ConsoleReelle& console, const std::string& port,
                         const plat::ChoixPort& choix) {
    plat::Pieces pieces;
    pieces.uart = uart;
    pieces.horloge = &console.horloge;
    pieces.clavier = &console.clavier;
    pieces.dessiner = [&console](const plat::Ecran& e) { plat::DessinerTerminal(console.terminal, e); };
    if (!console.terminal.utf8) {
        pieces.avisPageTravail = plat::Cp437(
            "Terminal sans UTF-8 : cadres simplifiés, accents omis (e pour e accent aigu).\n"
            "Pour l'écran complet, lancez-le avec LANG=C.UTF-8 : LANG=C.UTF-8 kestran");
    }
    std::vector<std::string> avis = plat::AvisMinuterieLatence(port, plat::LireMinuterieLatence(port));
    if (choix.deduit) avis.insert(avis.begin(), choix.avis);
    for (std::string& ligneAvis : con::AvisCatalogue())
        avis.push_back(std::move(ligneAvis));
    return con::ExecuterKestran(pieces, con::kFichierCapture, avis);
}
}  // namespace

int main(int argc, char** argv) {
    // Wide characters in the terminal's own encoding; numbers keep their dot whatever the locale.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    // 1. The command line.
    if (version::AfficherSiDemandee(argc, argv, "kestran")) return 0;
    const con::LectureOptions lu = con::LireOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!lu.erreur.empty()) {
        Erreur(lu.erreur + " (kestran --help pour l'aide)");
        return 2;
    }
    if (lu.options.aide) {
        plat::EcrireMessage(kSortie, con::UsageKestran());
        return 0;
    }
    if (lu.options.listerPorts) {
        plat::ListerPortsSerie(std::cout);
        return 0;
    }
    // Without --port: KESTRAN_PORT, else the system's usual port, said before what concerns it.
    plat::ChoixPort choix{lu.options.port, "", false};
    if (!lu.options.portDonne) choix = plat::ChoisirPort(con::kPortParDefaut, std::getenv("KESTRAN_PORT"));
    const std::string port = plat::PortAOuvrir(choix.port);
    if (port.rfind("/dev/cu.", 0) == 0 && port != choix.port) {
        Erreur(plat::Cp437(choix.port + " est ouvert sous le nom " + port + ", qui n'attend pas la porteuse."));
    }
    if (lu.options.diagnostic) return Diagnostic(port, choix.avis, lu.options.boucle);

    dai::ChoisirChargeurRapide(lu.options.rapide);
    dai::ChoisirCompression(!lu.options.sansCompression);

    // 2. The serial device, before the screen is taken, so that its error is plainly readable.
    plat::LigneSerie ligne;
    const LigneRendue rendue{ligne};
    if (const std::string erreur = plat::OuvrirLigneSerie(ligne, port); !erreur.empty()) {
        Erreur(erreur);
        if (!choix.avis.empty()) Erreur(choix.avis);
        return 1;
    }
    // An adapter that drops out is waited for, not the end of the run.
    ligne.surEvenement = con::SuivreLigne;
    // A second kestran in this folder is refused before it takes the screen.
    if (const std::string refus = con::RefusCapture(); !refus.empty()) {
        Erreur(refus);
        return 1;
    }

    // 3. The terminal, the keyboard and the clock.
    plat::ConsoleReelle console;
    if (const std::string erreur = plat::OuvrirConsole(console, &ligne); !erreur.empty()) {
        Erreur(erreur);
        return 1;
    }

    // 4. The byte trace, when asked for, between the program and the line.
    plat::TraceLigne trace;
    plat::Uart* uart = &ligne;
    if (!lu.options.trace.empty()) {
        if (const std::string erreur = plat::OuvrirTrace(trace, lu.options.trace, ligne, console.horloge);
            !erreur.empty()) {
            plat::FermerConsole(console);
            Erreur(erreur);
            return 1;
        }
        uart = &trace;
    }

    // 5. The run, until Escape or whatever ends it.
    const con::FinKestran fin = Executer(uart, console, port, choix);

    // 6. Everything given back, then the reason the run ended.
    plat::FermerConsole(console);
    plat::FermerTrace(trace);
    plat::FermerLigneSerie(ligne);
    if (!fin.message.empty()) Erreur(fin.message);
    if (const std::string erreur = plat::ErreurTrace(trace); !erreur.empty()) Erreur(erreur);
    return fin.code;
}

#include "platform/runtime.h"

#include <algorithm>
#include <exception>

#include "base/cp437.h"
#include "platform/signaux.h"

namespace plat {

namespace {
Plateforme& Instance() {
    static Plateforme plateforme;
    return plateforme;
}
constexpr double kIntervalleDessin = 1.0 / 60.0;
}  // namespace

Plateforme& P() { return Instance(); }

namespace {
// The line's timed work, and when it wants the next pass.
void EntretenirLigne(Plateforme& p) {
    if (!p.uart || !p.horloge || p.enEntretien) return;
    p.enEntretien = true;
    struct Fin {
        Plateforme& p;
        ~Fin() { p.enEntretien = false; }
    } fin{p};
    const double maintenant = p.horloge->Monotone();
    const double dans = p.uart->Entretenir(maintenant);
    p.entretienA = dans < 0 ? -1.0 : maintenant + dans;
}
}  // namespace

Plateforme& ReinitialiserPlateforme() {
    Instance() = Plateforme{};
    return Instance();
}

void Dessiner() {
    Plateforme& p = P();
    if (!p.dessiner || p.versionDessinee == p.ecran.version) return;
    p.dessiner(p.ecran);
    p.versionDessinee = p.ecran.version;
    if (p.horloge) p.dernierDessin = p.horloge->Monotone();
}

void Servir() {
    Plateforme& p = P();
    // A signal only notes itself; the run ends here, on the program's own path.
    if (const int signal = SignalFin()) {
        Terminer(128 + signal, Cp437(std::string("Arrêt demandé (signal ") + NomSignal(signal) + ")."));
    }
    if (RedimensionEnAttente()) p.versionDessinee = ~0ull;
    if (p.clavier) {
        while (auto touche = p.clavier->Lire())
            RecevoirTouche(p.touches, *touche);
    }
    // After the keys, so that the line's handlers see what was typed; before the function keys,
    // so that a command they start finds the line as it now is.
    EntretenirLigne(p);
    ExecuterTouchesEnAttente(p.touches);
    if (p.dessiner && p.horloge && p.versionDessinee != p.ecran.version &&
        p.horloge->Monotone() - p.dernierDessin >= kIntervalleDessin) {
        Dessiner();
    }
}

std::string LireToucheSansAttendre() {
    Servir();
    auto& tampon = P().touches.tampon;
    if (tampon.empty()) return {};
    std::string touche = tampon.front();
    tampon.pop_front();
    return touche;
}

void Veiller(double secondes, bool reveilLigne) {
    Dessiner();
    Plateforme& p = P();
    if (!p.horloge) return;
    // What was written since the last pass (a trace line) sets how long this sleep may last.
    EntretenirLigne(p);
    if (p.entretienA >= 0) secondes = std::min(secondes, std::max(0.0, p.entretienA - p.horloge->Monotone()));
    p.horloge->Attendre(secondes, reveilLigne);
}

void Afficher(std::string_view texte) {
    Servir();
    Imprimer(P().ecran, texte);
}

void AfficherLigne(std::string_view texte) {
    Servir();
    Ecran& e = P().ecran;
    // A text longer than the rest of the row goes on to the next one at its last blank that fits,
    // not in the middle of a word; one without a blank there wraps as ever.
    while (texte.find_first_of("\r\n") == std::string_view::npos) {
        const int colonne = PageCourante(e).colonne;
        const size_t reste = static_cast<size_t>(colonne > kColonnes ? kColonnes : kColonnes - colonne + 1);
        if (texte.size() <= reste) break;
        const size_t blanc = texte.rfind(' ', reste);
        if (blanc == std::string_view::npos || (blanc == 0 && colonne == 1)) break;
        Imprimer(e, texte.substr(0, blanc));
        FinLigne(e);
        texte.remove_prefix(blanc + 1);
    }
    Imprimer(e, texte);
    FinLigne(e);
}

void FinDeLigne() {
    Servir();
    FinLigne(P().ecran);
}

void Couleurs(int avant, int fond) { Couleur(P().ecran, avant, fond); }

std::string FormeNombre(long valeur) {
    return (valeur < 0 ? "-" : " ") + std::to_string(valeur < 0 ? -valeur : valeur) + " ";
}

void Terminer(int code, std::string message) { throw FinProgramme{code, std::move(message)}; }

FinExecution ExecuterProgramme(const Pieces& pieces, const std::function<void()>& programme) {
    Plateforme& p = ReinitialiserPlateforme();
    p.uart = pieces.uart;
    p.horloge = pieces.horloge;
    p.clavier = pieces.clavier;
    p.dessiner = pieces.dessiner;
    p.avisPageTravail = pieces.avisPageTravail;
    FinExecution fin;
    try {
        programme();
    } catch (const FinProgramme& f) {
        fin.code = f.code;
        fin.message = f.message;
    } catch (const std::exception& e) {
        fin.code = 1;
        fin.message = Cp437("Erreur interne : ") + e.what();
    } catch (...) {
        fin.code = 1;
        fin.message = Cp437("Erreur interne inattendue.");
    }
    // The last screen, however the run ended: what a stop printed just before it (the checksum
    // line, the STOP notice) is usually still waiting for the renderer's next turn. A terminal
    // that cannot be drawn on any more does not change how the run ended.
    try {
        Dessiner();
    } catch (...) {
    }
    return fin;
}

}  // namespace plat

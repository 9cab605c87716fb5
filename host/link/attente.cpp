/*
 * Repeats the caller's pass until it calls Finir, sleeping in between as that pass chose. The time
 * limit is only tested when a pass asks Echue, so reaching it does not end the wait by itself.
 */
#include "host/link/attente.h"

#include <algorithm>

#include "host/link/primitives.h"
#include "platform/runtime.h"

namespace dai {

namespace {

// Escape alone out of the keys that arrived; the others stay for the next read.
bool PrendreEchap() {
    auto& tampon = plat::P().touches.tampon;
    const auto echap = std::find(tampon.begin(), tampon.end(), plat::kToucheEchap);
    if (echap == tampon.end()) return false;
    tampon.erase(echap);
    return true;
}

}  // namespace

Passe::Passe(unsigned reprises, double limite)
    : reprises_(reprises), debut_(Maintenant()), depart_(debut_), duree_(limite) {}

double Passe::Maintenant() const { return plat::P().horloge ? plat::P().horloge->Monotone() : 0.0; }

void Passe::Relancer(double secondes) {
    depart_ = Maintenant();
    duree_ = secondes;
}

void Passe::EcheanceA(double a) {
    depart_ = a;
    // With a zero duration, Echue turns true once the clock reaches `a`.
    duree_ = 0;
}

// A limit of 1.0 set at 5.0 falls at 6.0; a negative duration never falls.
bool Passe::Echue() const { return duree_ >= 0 && Maintenant() - depart_ >= duree_; }

double Passe::Reste() const { return duree_ - (Maintenant() - depart_); }

Touches Passe::LireTouches(bool garder) const {
    if (garder) {
        plat::Servir();
        // `autre` stays false because the other keys were left in the buffer, not dropped.
        return {PrendreEchap(), false};
    }
    const std::string touche = plat::LireToucheSansAttendre();
    return {touche == plat::kToucheEchap, !touche.empty()};
}

bool Passe::Perdue() const { return ReprisesLigne() != reprises_; }

void Attendre(const std::function<void(Passe&)>& pas, unsigned reprises, double limite) {
    Passe p(reprises, limite);
    for (;;) {
        // Reset before each pass, so a Repasser or Dormir holds for one pass only.
        p.sommeil_ = 0.1;
        p.reveilLigne_ = true;
        pas(p);
        if (p.fini_) return;
        if (p.sommeil_ > 0) plat::Veiller(p.sommeil_, p.reveilLigne_);
    }
}

void Attendre(const std::function<void(Passe&)>& pas) { Attendre(pas, ReprisesLigne()); }

}  // namespace dai

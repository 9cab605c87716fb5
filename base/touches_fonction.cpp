#include "base/touches_fonction.h"

#include "base/clavier.h"

namespace plat {

void RecevoirTouche(ServiceTouches& s, const std::string& touche) {
    const int n = s.arme ? NumeroToucheFonction(touche) : 0;
    if (n == 0) {
        s.tampon.push_back(touche);
        return;
    }
    switch (s.etat[n]) {
        case Trappe::Marche: s.enAttente[n] = true; break;
        case Trappe::Suspendu: s.memorise[n] = true; break;
        case Trappe::Arret: break;  // switched off: the press has no effect at all
    }
}

void ExecuterTouchesEnAttente(ServiceTouches& s) {
    for (int n = 1; n <= 10; ++n) {
        while (s.enAttente[n] && s.etat[n] == Trappe::Marche) {
            s.enAttente[n] = false;
            s.etat[n] = Trappe::Suspendu;
            if (s.gestionnaire[n]) s.gestionnaire[n]();
            // The handler may have switched its own key on again (the listing does): a press
            // remembered meanwhile then runs once more, as when the handler ends.
            if (s.etat[n] != Trappe::Arret) s.etat[n] = Trappe::Marche;
            if (s.memorise[n]) {
                s.memorise[n] = false;
                s.enAttente[n] = true;
            }
        }
    }
}

void ActiverTrappe(ServiceTouches& s, int n, bool marche) {
    if (!marche) {
        s.etat[n] = Trappe::Arret;
        s.enAttente[n] = false;
        s.memorise[n] = false;
        return;
    }
    s.etat[n] = Trappe::Marche;
    if (s.memorise[n]) {
        s.memorise[n] = false;
        s.enAttente[n] = true;
    }
}

}  // namespace plat

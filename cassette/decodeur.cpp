/*
 * Turns samples into edges, edges into half-periods, and feeds each half-period to both
 * polarities' readers, whose finished readings wait in `lus`. `Resoudre` weighs overlapping
 * readings and moves the winner to `prets`, from which `Prendre` empties them. Edge state is kept
 * between calls, so a half-period may span two blocks. `Terminer` must follow the last block, as
 * it closes the last half-period and releases readings still held back.
 */
#include "cassette/decodeur.h"

#include <algorithm>

#include "cassette/relecture.h"

namespace cassette {

// `lus` and `perdues` are declared before `voies` in the class, so they are already built when
// handed over here; that order must stay.
Decodeur::Decodeur(double frequence, const Reglages& reglages)
    : frequence(frequence),
      trancheur(frequence, reglages),
      voies{{frequence, false, reglages, lus[0], perdues}, {frequence, true, reglages, lus[1], perdues}} {}

void Decodeur::Ajouter(std::span<const float> echantillons) {
    fronts.clear();
    Trancher(trancheur, echantillons, fronts);
    for (const Front& f : fronts) {
        // The first edge of a recording has no start to measure from, so it only sets the
        // reference for the next one.
        if (dejaUnFront) {
            // The half-period that this edge ends: high when the edge goes down.
            const bool haut = !f.montant;
            for (Voie& v : voies)
                v.DemiPeriode(haut, dernierFront, f.t - dernierFront);
        }
        dejaUnFront = true;
        dernierFront = f.t;
        dernierMontant = f.montant;
    }
    Resoudre(false);
}

void Decodeur::Terminer() {
    const double fin = static_cast<double>(trancheur.n);
    for (Voie& v : voies) {
        // No edge closes the last stretch: its level is the one the last edge led to, high after a
        // rising edge.
        if (dejaUnFront) v.DemiPeriode(dernierMontant, dernierFront, fin - dernierFront);
        v.Terminer(fin);
    }
    Resoudre(true);
}

bool Decodeur::Occupe() const { return voies[0].Occupee() || voies[1].Occupee() || !lus[0].empty() || !lus[1].empty(); }

double Decodeur::DebutOccupe() const {
    double debut = static_cast<double>(trancheur.n);
    for (int i = 0; i < 2; ++i) {
        if (voies[i].Occupee()) debut = std::min(debut, voies[i].DebutCourant());
        // Finished readings hold seconds while the readers count samples, hence the
        // multiplication.
        if (!lus[i].empty()) debut = std::min(debut, lus[i].front().debut * frequence);
    }
    return debut;
}

bool Decodeur::NomEnCours(std::string& nom) const { return voies[0].NomLu(nom) || voies[1].NomLu(nom); }

std::vector<FichierTrouve> Decodeur::Prendre() {
    std::vector<FichierTrouve> r;
    r.swap(prets);
    return r;
}

namespace {

bool Chevauchent(const FichierTrouve& a, const FichierTrouve& b) { return a.debut <= b.fin && b.debut <= a.fin; }

// Of two readings of the same stretch: the good one, else the one that went further.
bool Meilleur(const FichierTrouve& a, const FichierTrouve& b) {
    if (a.Bon() != b.Bon()) return a.Bon();
    // On equal length the first argument wins, so `Resoudre` keeps the reading it already holds.
    return a.octets.size() >= b.octets.size();
}

}  // namespace

// A reading is final once the other polarity cannot still be reading the same stretch.
void Decodeur::Resoudre(bool fin) {
    for (;;) {
        int v = -1;
        // Takes the earliest waiting reading of the two queues, which keeps the output in
        // recording order.
        for (int i = 0; i < 2; ++i)
            if (!lus[i].empty() && (v < 0 || lus[i].front().debut < lus[v].front().debut)) v = i;
        if (v < 0) return;
        const int w = 1 - v;
        FichierTrouve& r = lus[v].front();
        const bool autreEnCours = voies[w].Occupee() && voies[w].DebutCourant() / frequence <= r.fin;
        // The other polarity began before this reading ends and may yet give a better one, so the
        // decision waits for a later call, unless the recording is over.
        if (!fin && autreEnCours) return;
        FichierTrouve choisi = std::move(r);
        lus[v].erase(lus[v].begin());
        // One reading can overlap several of the other polarity; all are consumed here so that
        // none is reported twice. After a replacement, the overlap is tested against the new
        // choice's bounds.
        while (!lus[w].empty() && Chevauchent(lus[w].front(), choisi)) {
            if (!Meilleur(choisi, lus[w].front())) choisi = std::move(lus[w].front());
            lus[w].erase(lus[w].begin());
        }
        prets.push_back(std::move(choisi));
        ++trouves;
    }
}

std::vector<FichierTrouve> DecoderTout(std::span<const float> echantillons, double frequence) {
    Decodeur d(frequence);
    constexpr size_t kBloc = 4096;
    for (size_t i = 0; i < echantillons.size(); i += kBloc)
        d.Ajouter(echantillons.subspan(i, std::min(kBloc, echantillons.size() - i)));
    d.Terminer();
    std::vector<FichierTrouve> trouves = d.Prendre();
    SourceMemoire source(echantillons);
    const int64_t total = static_cast<int64_t>(echantillons.size());
    // The lost leaders are complete only after `Terminer`, and each of these passes works on the
    // list the previous one left.
    Reprendre(trouves, d.AmorcesPerdues(), source, frequence, total);
    Rechercher(trouves, source, frequence, total);
    Relire(trouves, source, frequence, static_cast<int64_t>(echantillons.size()));
    return trouves;
}

}  // namespace cassette
